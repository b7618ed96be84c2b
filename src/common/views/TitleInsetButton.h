#pragma once
// A button whose title is drawn with its own alignment inside the button's
// bounds moved by title insets (negative insets reach beyond the bounds,
// where the title is cut off). The picture stays centred.
#include "platform/Controls.h"

#include <QMarginsF>

class TitleInsetButton : public Button
{
    Q_OBJECT
public:
    using Button::Button;

    void setTitleAlignment(Qt::Alignment a) { m_alignment = a; update(); }
    Qt::Alignment titleAlignment() const { return m_alignment; }
    // Top, left, bottom, right, as the platform gives edge insets.
    void setTitleInsets(double top, double left, double bottom, double right)
    {
        m_insets = QMarginsF(left, top, right, bottom);
        update();
    }
    QMarginsF titleInsets() const { return m_insets; }
    // Where the title is drawn, in the button's coordinates.
    QRectF titleRect() const { return QRectF(rect()).marginsRemoved(m_insets); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Qt::Alignment m_alignment = Qt::AlignCenter;
    QMarginsF m_insets;
};

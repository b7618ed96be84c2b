#pragma once
// A horizontal progress bar: a grey track filled from the left with the
// tint colour up to the progress (0..1).
#include <QColor>
#include <QWidget>

class ProgressView : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressView(QWidget *parent = nullptr);

    // Values outside 0..1 (and NaN) are clamped; NaN reads as 0.
    void setProgress(double progress);
    double progress() const { return m_progress; }
    void setTintColor(const QColor &c) { m_tint = c; update(); }
    void setTrackColor(const QColor &c) { m_track = c; update(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    double m_progress = 0;
    QColor m_tint = QColor(0, 122, 255);
    QColor m_track = QColor(0xb8, 0xb8, 0xb8);
};

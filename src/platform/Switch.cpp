/*
 * Draws a checkable button as a rounded track with a round knob. Changes made in code fire no
 * actions, while taps go through click() and so run every action connected to clicked.
 */
#include "platform/Switch.h"

#include "platform/Controls.h"

#include <QPainter>
#include <QPainterPath>

Switch::Switch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    resize(kWidth, kHeight);
}

Switch::Switch(QWidget *parent, double x, double y)
    : Switch(parent)
{
    ui::setFrame(this, x, y, kWidth, kHeight);
    show();
}

// The animation flag is accepted but not used; the change shows at once.
void Switch::setOn(bool on, bool)
{
    // setChecked does not emit clicked(), so no value-changed action runs.
    setChecked(on);
    update();
}

void Switch::addValueChangedAction(std::function<void()> action)
{
    connect(this, &QAbstractButton::clicked, this, [action] {
        if (action)
            action();
    });
}

void Switch::tap()
{
    // click() toggles the checked state before emitting clicked, so the actions see the new value.
    if (isEnabled())
        click();
}

void Switch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double r = track.height() / 2;
    QPainterPath path;
    path.addRoundedRect(track, r, r);
    if (isOn()) {
        p.fillPath(path, QColor(76, 217, 100));
    } else {
        p.fillPath(path, Qt::white);
        p.setPen(QPen(QColor(220, 220, 220), 1.5));
        p.drawPath(path);
    }
    // For the 51 x 31 size the track is (1, 1, 49, 29), so the knob is 27 across at y 2, and at x
    // 2 when off or x 22 when on.
    const double d = track.height() - 2;
    const double x = isOn() ? track.right() - d - 1 : track.left() + 1;
    const QRectF knob(x, track.top() + 1, d, d);
    p.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    p.setBrush(Qt::white);
    p.drawEllipse(knob);
}

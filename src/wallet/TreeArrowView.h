#pragma once
// The disclosure arrow of a tree row: an image drawn turned about its centre
// by an angle (clockwise, radians), which can be animated on the platform
// clock.
#include "platform/Clock.h"
#include "platform/Controls.h"

class TreeArrowView : public ImageView
{
    Q_OBJECT
public:
    explicit TreeArrowView(QWidget *parent = nullptr);

    double rotation() const { return m_angle; }
    // Sets the angle at once, ending any animation under way.
    void setRotation(double radians);
    // Turns from the current angle to `radians` over `durationMs`
    // (ease-in-ease-out), stepped about 60 times a second.
    void animateRotation(double radians, qint64 durationMs);
    bool isAnimating() const { return m_timer != 0 && Clock::instance().isActive(m_timer); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void stopAnimation();

    double m_angle = 0;
    Clock::TimerId m_timer = 0;
};

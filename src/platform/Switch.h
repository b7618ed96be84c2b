#pragma once
// An on/off switch at the platform's own size (51 x 31 points). Turning it
// in code fires nothing; the member's tap flips it and then runs its
// value-changed actions.
#include <QAbstractButton>
#include <functional>

class Switch : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kWidth = 51;
    static constexpr int kHeight = 31;

    explicit Switch(QWidget *parent = nullptr);
    // Placed with its top-left corner at (x, y), at its own size.
    Switch(QWidget *parent, double x, double y);

    bool isOn() const { return isChecked(); }
    void setOn(bool on, bool animated = false);

    // Runs after every change the member makes.
    void addValueChangedAction(std::function<void()> action);
    // The member's tap: flips the switch (when enabled).
    void tap();

protected:
    void paintEvent(QPaintEvent *) override;
};

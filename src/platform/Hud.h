#pragma once
// The progress HUD: a spinner shown over a view, taken away by removing it
// from its superview. While it is up the view under it takes neither taps
// nor keys (see KeyShield).
#include <QPointer>
#include <QWidget>

class Hud : public QWidget
{
    Q_OBJECT
public:
    static Hud *showHUDAddedTo(QWidget *view, bool animated = true);
    void removeFromSuperview();

    // HUDs currently shown, and the one over a given view (tests).
    static QList<Hud *> visibleHuds();
    static Hud *hudOver(const QWidget *view);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    explicit Hud(QWidget *parent);
    int m_phase = 0;
};

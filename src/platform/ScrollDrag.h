#pragma once
// The member's press-and-drag on the scroll views (ScrollView and the lists
// built on it), as a finger moves them on the phone. Once the pointer has
// moved the platform's drag distance from where it was pressed, the
// content follows it along the axis it moved most on, in the nearest view
// that scrolls that way (a text field, a text view or a slider keeps its
// own drag); after the release it glides on, slowing down on the platform
// clock, until it stops or reaches an end. A wheel turn or a press on a
// gliding view stops it; that press is not a tap.
//
// A press and release without such a move is an ordinary click: the press
// reaches the widget under the pointer at once. When a press turns into a
// drag, the widget it went to gets a release far away from it, so that a
// button is not clicked and a row is not selected (as Qt's own flick
// gesture does).
//
// A vertical drag past the top or the end of a view that can be pulled
// there (ScrollView::canBePulled) holds the content at that end and reports
// how far past it the pointer is; the release reports the last distance
// (RefreshHeader turns it into a refresh).
#include "platform/Clock.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <deque>
#include <utility>

class QMouseEvent;
class QScrollBar;
class ScrollView;

class ScrollDrag : public QObject
{
public:
    // Watches the application's mouse events; every scroll view calls it,
    // the first call installs.
    static void install();
    static ScrollDrag &instance();

    // The view gliding after a drag, or nullptr.
    ScrollView *glidingView() const { return m_glide.view; }
    void stopGliding();

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    explicit ScrollDrag(QObject *parent);
    bool press(QWidget *target, const QMouseEvent *e);
    bool move(const QMouseEvent *e);
    bool release(const QMouseEvent *e);
    bool beginDrag(QPointF at);
    void dragTo(QPointF at);
    void reportPull(Qt::Edge edge, double distance);
    double releaseSpeed() const;
    void glide(double speed);
    void glideStep();

    // One press of the left button, until its release.
    struct Gesture {
        bool active = false;
        QPointer<QWidget> target; // where the press went
        ulong timestamp = 0;
        QPointF start;          // global
        bool swallowed = false; // the press stopped a glide: not a tap
        bool dragging = false;
        bool passive = false; // moved, but nothing scrolls that way
        QPointer<ScrollView> view;
        Qt::Orientation axis = Qt::Vertical;
        QPointF anchor; // global position where the content began to follow
        int startValue = 0;
        int startMaximum = 0;
        Qt::Edge pullEdge = Qt::TopEdge;
        double pull = 0;
        ulong lastMove = 0;
        std::deque<std::pair<qint64, double>> samples; // clock time, position along the axis
    };
    struct Glide {
        QPointer<ScrollView> view;
        Qt::Orientation axis = Qt::Vertical;
        double speed = 0; // points of scroll value per millisecond
        double position = 0;
        int lastValue = 0;
        qint64 lastTick = 0;
        Clock::TimerId timer = 0;
    };
    Gesture m_gesture;
    Glide m_glide;
    bool m_sending = false;
};

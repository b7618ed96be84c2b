#pragma once
// Pull-to-refresh header and load-more footer attached to a scroll view (a
// table, a collection view or any scroll area): a pull runs the operation;
// the screen ends the refresh when it is done. While it refreshes, the
// header (or footer) shows "正在加载最新数据,请稍候" at its edge of the
// list, in the part of the list that shows, and the rows make room for it;
// the header also tells when the list was last refreshed.
//
// The member's gesture: the header runs when the list is pulled down at its
// top, the footer when it is pulled up past its end. A list that cannot be
// pulled (scrolling off, or a collection shorter than its view without
// alwaysBounceVertical) does not refresh. On the desktop the pull is a drag
// of the list (ScrollDrag) past its top or end, let go once the header
// (footer) has come out whole: the header follows the pointer at half its
// pace. The mouse wheel turned up at the top (down at the end) pulls it
// out too, whole at the first notch, and lets go once the wheel rests.
// While a release would refresh, it says "松开即可加载最新数据"; pulled back
// under that point, it says again what it says at rest. Tests call pull()
// or, on a footer, pullPastEnd() for the gesture alone.
//
//     header = new RefreshHeader(table, [this] { loadFirstPage(); });
//     footer = new RefreshFooter(table, [this] { loadNextPage(); });
//     ... when the reply is in: header->endRefreshing(); footer->endRefreshing();
#include "platform/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractScrollArea;
class QLabel;
class QWheelEvent;

class RefreshHeader : public QObject
{
    Q_OBJECT
public:
    enum class Edge { Top, Bottom };
    RefreshHeader(QAbstractScrollArea *scrollView, std::function<void()> refresh, Edge edge = Edge::Top);

    // Starts a refresh as a pull would (the automatic first refresh too).
    void beginRefreshing();
    void endRefreshing();
    bool isRefreshing() const { return m_refreshing; }
    // The member's pull at this edge of the list; nothing when the list is
    // not at that edge or cannot be pulled.
    void pull();
    int refreshCount() const { return m_count; }
    // What the member reads on it.
    QString text() const;
    QString stateText() const;

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    Qt::Edge qtEdge() const;
    bool atEdge() const;
    // Whether letting go now would refresh.
    bool releaseRefreshes() const;
    void place();
    void pulled(Qt::Edge edge, double distance);
    void letGo(Qt::Edge edge, double distance);
    void holdOut(double distance);
    bool turnWheel(const QWheelEvent *e);
    void wheelRests();

    QPointer<QAbstractScrollArea> m_scroll;
    QPointer<QLabel> m_label;
    std::function<void()> m_refresh;
    Edge m_edge;
    bool m_refreshing = false;
    double m_pulled = 0; // how far the member's drag (or wheel) has brought it out
    bool m_wheelPulling = false;
    Clock::TimerId m_wheelRest = 0;
    int m_count = 0;
    QDateTime m_lastUpdated;
};

// The footer that loads the next page when the member pulls past the end.
class RefreshFooter : public RefreshHeader
{
    Q_OBJECT
public:
    RefreshFooter(QAbstractScrollArea *scrollView, std::function<void()> loadMore)
        : RefreshHeader(scrollView, std::move(loadMore), Edge::Bottom)
    {
    }
    void pullPastEnd() { pull(); }
};

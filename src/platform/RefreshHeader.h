#pragma once
// Pull-to-refresh header (and footer) attached to a scroll view: a pull
// runs the refresh operation; the screen ends the refresh when it is done.
// A mouse wheel turned upwards at the top of the list counts as a pull on
// the desktop; tests call pull().
#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractScrollArea;
class QLabel;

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
    // The member's pull gesture.
    void pull();
    int refreshCount() const { return m_count; }

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    QPointer<QAbstractScrollArea> m_scroll;
    QPointer<QLabel> m_label;
    std::function<void()> m_refresh;
    Edge m_edge;
    bool m_refreshing = false;
    int m_count = 0;
};

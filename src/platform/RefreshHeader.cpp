#include "platform/RefreshHeader.h"

#include "platform/Clock.h"
#include "platform/TableView.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace {
constexpr int kHeight = 50;
// While the member drags it out, the header (footer) comes out at half the
// pointer's pace, up to twice its height.
constexpr double kPullPace = 0.5;
// A notch of the wheel (120 eighths of a degree) pulls as far as a drag that
// brings the header out whole; the wheel lets go once it has rested this
// long (a touchpad's lifted fingers let go at once).
constexpr double kWheelNotchPull = kHeight / kPullPace;
constexpr qint64 kWheelRestMs = 300;

int pulledSpace(double distance)
{
    return int(std::min(distance * kPullPace, 2.0 * kHeight));
}
} // namespace

RefreshHeader::RefreshHeader(QAbstractScrollArea *scrollView, std::function<void()> refresh, Edge edge)
    : QObject(scrollView)
    , m_scroll(scrollView)
    , m_refresh(std::move(refresh))
    , m_edge(edge)
{
    if (m_scroll) {
        m_scroll->viewport()->installEventFilter(this);
        m_label = new QLabel(m_scroll);
        m_label->setObjectName(edge == Edge::Top ? QStringLiteral("refreshHeader") : QStringLiteral("refreshFooter"));
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setStyleSheet(QStringLiteral("color: gray; background: rgba(255,255,255,220);"));
        m_label->hide();
        if (auto *view = qobject_cast<ScrollView *>(m_scroll.data())) {
            view->setPullable(qtEdge(), true);
            connect(view, &ScrollView::edgesChanged, this, &RefreshHeader::place);
            connect(view, &ScrollView::pulling, this, &RefreshHeader::pulled);
            connect(view, &ScrollView::pullReleased, this, &RefreshHeader::letGo);
        }
    }
}

Qt::Edge RefreshHeader::qtEdge() const
{
    return m_edge == Edge::Top ? Qt::TopEdge : Qt::BottomEdge;
}

QString RefreshHeader::stateText() const
{
    if (m_refreshing)
        return QStringLiteral("正在加载最新数据,请稍候");
    if (releaseRefreshes())
        return QStringLiteral("松开即可加载最新数据");
    return m_edge == Edge::Top ? QStringLiteral("下拉可以加载最新数据") : QStringLiteral("上拉可以加载最新数据");
}

QString RefreshHeader::text() const
{
    if (m_edge == Edge::Bottom || !m_lastUpdated.isValid())
        return stateText();
    return stateText() + QLatin1Char('\n') + QStringLiteral("最后更新：")
           + m_lastUpdated.toString(QStringLiteral("HH:mm"));
}

void RefreshHeader::place()
{
    if (!m_label || !m_scroll)
        return;
    m_label->setText(text());
    auto *view = qobject_cast<ScrollView *>(m_scroll.data());
    if (!view) {
        // A plain scroll area: the header lies over its edge.
        const int y = m_edge == Edge::Top ? 0 : m_scroll->height() - kHeight;
        m_label->setGeometry(0, y, m_scroll->width(), kHeight);
        return;
    }
    // In the space the rows make for it, inside the part that shows.
    const int space = view->edgeSpace(qtEdge());
    if (space <= 0) {
        m_label->hide();
        return;
    }
    const int y = m_edge == Edge::Top ? view->hiddenTop() : view->height() - view->hiddenBottom() - space;
    m_label->setGeometry(0, y, view->width(), space);
    m_label->show();
    m_label->raise();
}

void RefreshHeader::beginRefreshing()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    ++m_count;
    if (auto *view = qobject_cast<ScrollView *>(m_scroll.data())) {
        view->setEdgeSpace(qtEdge(), kHeight);
        place();
    } else if (m_label) {
        place();
        m_label->show();
        m_label->raise();
    }
    if (m_refresh)
        m_refresh();
}

void RefreshHeader::endRefreshing()
{
    if (m_refreshing && m_edge == Edge::Top)
        m_lastUpdated = Clock::instance().now();
    m_refreshing = false;
    if (auto *view = qobject_cast<ScrollView *>(m_scroll.data())) {
        // A member still holding it out keeps what the drag shows.
        view->setEdgeSpace(qtEdge(), pulledSpace(m_pulled));
        place();
    } else if (m_label) {
        m_label->hide();
    }
}

void RefreshHeader::pulled(Qt::Edge edge, double distance)
{
    if (edge != qtEdge())
        return;
    // The drag takes over from a wheel that was pulling.
    Clock::instance().cancel(m_wheelRest);
    m_wheelRest = 0;
    m_wheelPulling = false;
    holdOut(distance);
}

void RefreshHeader::holdOut(double distance)
{
    auto *view = qobject_cast<ScrollView *>(m_scroll.data());
    if (!view)
        return;
    m_pulled = distance;
    view->setEdgeSpace(qtEdge(), std::max(m_refreshing ? kHeight : 0, pulledSpace(distance)));
    place();
}

bool RefreshHeader::releaseRefreshes() const
{
    return !m_refreshing && pulledSpace(m_pulled) >= kHeight && atEdge();
}

void RefreshHeader::letGo(Qt::Edge edge, double distance)
{
    auto *view = qobject_cast<ScrollView *>(m_scroll.data());
    if (edge != qtEdge() || !view)
        return;
    m_pulled = 0;
    // Out whole: it refreshes; short of that it goes back.
    if (!m_refreshing && pulledSpace(distance) >= kHeight && atEdge()) {
        beginRefreshing();
        return;
    }
    view->setEdgeSpace(edge, m_refreshing ? kHeight : 0);
    place();
}

bool RefreshHeader::atEdge() const
{
    if (!m_scroll)
        return false;
    if (auto *list = qobject_cast<ReusingScrollView *>(m_scroll.data())) {
        if (!list->canPull())
            return false;
        return m_edge == Edge::Top ? list->isAtTop() : list->isAtBottom();
    }
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    return m_edge == Edge::Top ? bar->value() == bar->minimum() : bar->value() == bar->maximum();
}

void RefreshHeader::pull()
{
    if (atEdge())
        beginRefreshing();
}

bool RefreshHeader::turnWheel(const QWheelEvent *e)
{
    auto *view = qobject_cast<ScrollView *>(m_scroll.data());
    if (!view)
        return false;
    // Positive: turned towards this edge, out of the list.
    const int dy = e->angleDelta().y();
    const double outwards = (m_edge == Edge::Top ? dy : -dy) * kWheelNotchPull / 120.0;
    if (!m_wheelPulling) {
        if (outwards <= 0 || m_refreshing || m_pulled > 0 || !view->canBePulled(qtEdge()) || !atEdge())
            return false;
        m_wheelPulling = true;
    }
    // Turned back, it goes in again; the list scrolls only once it is in.
    holdOut(std::max(0.0, m_pulled + outwards));
    Clock::instance().cancel(m_wheelRest);
    m_wheelRest = 0;
    if (m_pulled <= 0 || e->phase() == Qt::ScrollEnd)
        wheelRests();
    else
        m_wheelRest = Clock::instance().schedule(
            kWheelRestMs, [this] { wheelRests(); }, false, this);
    return true;
}

void RefreshHeader::wheelRests()
{
    m_wheelRest = 0;
    m_wheelPulling = false;
    letGo(qtEdge(), m_pulled);
}

bool RefreshHeader::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::Wheel && m_scroll) {
        const auto *wheel = static_cast<QWheelEvent *>(ev);
        if (qobject_cast<ScrollView *>(m_scroll.data())) {
            if (turnWheel(wheel))
                return true;
        } else {
            // A plain scroll area: the turn is the pull.
            const int dy = wheel->angleDelta().y();
            if ((m_edge == Edge::Top && dy > 0) || (m_edge == Edge::Bottom && dy < 0))
                pull();
        }
    }
    return QObject::eventFilter(obj, ev);
}

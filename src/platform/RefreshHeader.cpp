#include "platform/RefreshHeader.h"

#include "platform/Clock.h"
#include "platform/TableView.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
constexpr int kHeight = 50;
}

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
    }
}

QString RefreshHeader::stateText() const
{
    if (m_refreshing)
        return QStringLiteral("正在加载最新数据,请稍候");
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
    const int y = m_edge == Edge::Top ? 0 : m_scroll->height() - kHeight;
    m_label->setGeometry(0, y, m_scroll->width(), kHeight);
}

void RefreshHeader::beginRefreshing()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    ++m_count;
    if (m_label) {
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
    if (m_label)
        m_label->hide();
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

bool RefreshHeader::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::Wheel && m_scroll) {
        const int dy = static_cast<QWheelEvent *>(ev)->angleDelta().y();
        if ((m_edge == Edge::Top && dy > 0) || (m_edge == Edge::Bottom && dy < 0))
            pull();
    }
    return QObject::eventFilter(obj, ev);
}

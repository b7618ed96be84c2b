#include "platform/RefreshHeader.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>

RefreshHeader::RefreshHeader(QAbstractScrollArea *scrollView, std::function<void()> refresh, Edge edge)
    : QObject(scrollView)
    , m_scroll(scrollView)
    , m_refresh(std::move(refresh))
    , m_edge(edge)
{
    if (m_scroll) {
        m_scroll->viewport()->installEventFilter(this);
        m_label = new QLabel(m_scroll);
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setStyleSheet(QStringLiteral("color: gray; background: rgba(255,255,255,220);"));
        m_label->setText(edge == Edge::Top ? QStringLiteral("正在刷新...") : QStringLiteral("正在加载..."));
        m_label->hide();
    }
}

void RefreshHeader::beginRefreshing()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    ++m_count;
    if (m_label && m_scroll) {
        const int y = m_edge == Edge::Top ? 0 : m_scroll->height() - 30;
        m_label->setGeometry(0, y, m_scroll->width(), 30);
        m_label->show();
        m_label->raise();
    }
    if (m_refresh)
        m_refresh();
}

void RefreshHeader::endRefreshing()
{
    m_refreshing = false;
    if (m_label)
        m_label->hide();
}

void RefreshHeader::pull()
{
    beginRefreshing();
}

bool RefreshHeader::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::Wheel && m_scroll) {
        auto *we = static_cast<QWheelEvent *>(ev);
        QScrollBar *bar = m_scroll->verticalScrollBar();
        if (m_edge == Edge::Top && we->angleDelta().y() > 0 && bar->value() == bar->minimum())
            pull();
        else if (m_edge == Edge::Bottom && we->angleDelta().y() < 0 && bar->value() == bar->maximum())
            pull();
    }
    return QObject::eventFilter(obj, ev);
}

#pragma once
// Lays a screen's views out again whenever the screen's view changes size
// (the view gets its final size from its container after it was built).
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>

class FollowSize : public QObject
{
public:
    // Runs `layout` now and after every resize of `view`; lives with the view.
    static void install(QWidget *view, std::function<void(double width, double height)> layout)
    {
        auto *f = new FollowSize(view, std::move(layout));
        f->m_layout(view->width(), view->height());
    }

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        if (ev->type() == QEvent::Resize && obj == parent())
            m_layout(m_view->width(), m_view->height());
        return false;
    }

private:
    FollowSize(QWidget *view, std::function<void(double, double)> layout)
        : QObject(view), m_view(view), m_layout(std::move(layout))
    {
        view->installEventFilter(this);
    }
    QWidget *m_view;
    std::function<void(double, double)> m_layout;
};

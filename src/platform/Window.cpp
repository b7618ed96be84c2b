#include "platform/Window.h"

#include "platform/Application.h"
#include "platform/NotificationCenter.h"
#include "platform/ViewController.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QWindowStateChangeEvent>

namespace {
QSize &screenSizeStore()
{
    static QSize size(375, 667);
    return size;
}
} // namespace

Window::Window(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(screenSize());
    setWindowTitle(QStringLiteral("任务客户端"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
}

Window::~Window()
{
    if (m_root && m_root->isViewLoaded() && m_root->view()->parentWidget() == this)
        m_root->view()->setParent(nullptr);
}

QSize Window::screenSize()
{
    return screenSizeStore();
}

void Window::setScreenSize(const QSize &size)
{
    screenSizeStore() = size;
}

void Window::setRootViewController(const std::shared_ptr<ViewController> &root)
{
    if (root == m_root)
        return;
    auto old = m_root; // released at the end of this call
    if (old) {
        // Screens presented over the old hierarchy go with it.
        ViewController *p = old.get();
        std::vector<std::shared_ptr<ViewController>> presented;
        while (p->presentedViewController()) {
            presented.push_back(p->presentedViewController());
            p = presented.back().get();
        }
        for (auto it = presented.rbegin(); it != presented.rend(); ++it) {
            (*it)->beginAppearance(false, false);
            if ((*it)->isViewLoaded())
                (*it)->view()->hide();
            (*it)->endAppearance(false, false);
        }
        old->beginAppearance(false, false);
        if (old->isViewLoaded())
            old->view()->hide();
        old->endAppearance(false, false);
        if (!presented.empty()) {
            presented.front()->m_presenting = nullptr;
            old->m_presented.reset();
        }
    }
    m_root = root;
    if (m_root) {
        QWidget *v = m_root->view();
        v->setParent(this);
        v->setGeometry(QRect(QPoint(0, 0), size()));
        const bool visible = isVisible();
        if (visible)
            m_root->beginAppearance(true, false);
        v->show();
        v->raise();
        if (visible)
            m_root->endAppearance(true, false);
    }
    if (old && old->isViewLoaded() && old->view()->parentWidget() == this)
        old->view()->setParent(nullptr);
    // The replaced hierarchy hears nothing more, even while a pending
    // request still keeps one of its screens alive.
    if (old)
        retire(old.get());
}

void Window::retire(ViewController *vc)
{
    NotificationCenter::defaultCenter().removeObserver(vc);
    for (const auto &child : vc->childViewControllers())
        retire(child.get());
    if (auto presented = vc->presentedViewController())
        retire(presented.get());
}

void Window::makeKeyAndVisible()
{
    const bool wasVisible = isVisible();
    if (m_root && !wasVisible)
        m_root->beginAppearance(true, false);
    show();
    if (m_root && !wasVisible)
        m_root->endAppearance(true, false);
}

ViewController *Window::topPresentedController() const
{
    ViewController *p = m_root.get();
    while (p && p->presentedViewController())
        p = p->presentedViewController().get();
    return p;
}

void Window::showPresentedView(QWidget *view)
{
    view->setParent(this);
    view->setGeometry(QRect(QPoint(0, 0), size()));
    view->show();
    view->raise();
}

QImage Window::snapshot()
{
    return grab().toImage();
}

bool Window::saveSnapshot(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return snapshot().save(path, "PNG");
}

void Window::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        auto *e = static_cast<QWindowStateChangeEvent *>(event);
        const bool wasMin = e->oldState() & Qt::WindowMinimized;
        const bool isMin = windowState() & Qt::WindowMinimized;
        if (!wasMin && isMin)
            Application::shared().enterBackground();
        else if (wasMin && !isMin)
            Application::shared().enterForeground();
    }
    QWidget::changeEvent(event);
}

void Window::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous() || windowState() & Qt::WindowMinimized)
        ; // minimising is handled in changeEvent
    else
        Application::shared().enterBackground();
    QWidget::hideEvent(event);
}

void Window::showEvent(QShowEvent *event)
{
    if (event->spontaneous() && Application::shared().isInBackground())
        Application::shared().enterForeground();
    QWidget::showEvent(event);
}

void Window::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_root && m_root->isViewLoaded())
        m_root->view()->setGeometry(QRect(QPoint(0, 0), size()));
}

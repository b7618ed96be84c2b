/*
 * Top-level window that holds the root screen's view, filling it, and stacks presented screens'
 * views above it. It drives the root's appearance callbacks when it is shown or the root is
 * replaced. It turns minimise, hide and show events into the application's background and
 * foreground transitions. It also defers queued work until its first frame has been painted:
 * showEvent installs an application-wide event filter, and the first paint of one of this window's
 * widgets removes the filter and posts runAfterFirstFrame to the event loop.
 */
#include "platform/Window.h"

#include "platform/Application.h"
#include "platform/DoubleClickGuard.h"
#include "platform/KeyShield.h"
#include "platform/NotificationCenter.h"
#include "platform/ViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QWindowStateChangeEvent>

namespace {
QSize &screenSizeStore()
{
    // Shared by all windows. setScreenSize changes only what is read afterwards, so a window
    // already built keeps its fixed size.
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
    // A double click's second click never lands on what its first brought up.
    DoubleClickGuard::install();
}

Window::~Window()
{
    // The root's view is a child widget here and would be deleted with the window, but it belongs
    // to the root screen, so it is detached first. isViewLoaded is checked so that view() does not
    // build a view now.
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
        // Presented screens disappear from the top-most down, then the old root does. Only the old
        // root's own link is cut, which releases the presented chain unless others own it.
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
    // Appearance callbacks run only while the window is visible; a hidden window delivers them in
    // makeKeyAndVisible instead.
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
    // Detached so the window no longer owns the old view, and a later deletion of the window
    // leaves it alone.
    if (old && old->isViewLoaded() && old->view()->parentWidget() == this)
        old->view()->setParent(nullptr);
    // The replaced hierarchy hears nothing more, even while a pending
    // request still keeps one of its screens alive.
    if (old)
        retire(old.get());
}

void Window::retire(ViewController *vc)
{
    // Recurses through the children and the presented chain, dropping every screen's notification
    // observers.
    NotificationCenter::defaultCenter().removeObserver(vc);
    for (const auto &child : vc->childViewControllers())
        retire(child.get());
    if (auto presented = vc->presentedViewController())
        retire(presented.get());
}

void Window::makeKeyAndVisible()
{
    const bool wasVisible = isVisible();
    // Callbacks run only on the hidden-to-shown transition, so repeated calls do not repeat
    // viewWillAppear.
    if (m_root && !wasVisible)
        m_root->beginAppearance(true, false);
    show();
    if (m_root && !wasVisible)
        m_root->endAppearance(true, false);
}

ViewController *Window::topPresentedController() const
{
    // Returns null when there is no root, and the root itself when nothing is presented.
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
    // The screens under it take neither taps nor keys.
    KeyShield::cover(view);
}

QImage Window::snapshot()
{
    return grab().toImage();
}

bool Window::saveSnapshot(const QString &path)
{
    // mkpath's result is not checked; a directory that cannot be made shows up as save returning
    // false. The file is written as PNG whatever the path's extension.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return snapshot().save(path, "PNG");
}

void Window::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        auto *e = static_cast<QWindowStateChangeEvent *>(event);
        // Only transitions count: becoming minimised sends the app to the background, and the
        // reverse brings it back. Other state changes do nothing here.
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
    // A hide requested by code (not spontaneous) is ignored, and so is one that comes with
    // minimising, so enterBackground is not called twice.
    if (!event->spontaneous() || windowState() & Qt::WindowMinimized)
        ; // minimising is handled in changeEvent
    else
        Application::shared().enterBackground();
    QWidget::hideEvent(event);
}

void Window::showEvent(QShowEvent *event)
{
    // Only a spontaneous show, coming from the window system, brings a backgrounded app forward.
    if (event->spontaneous() && Application::shared().isInBackground())
        Application::shared().enterForeground();
    // Watches for the first painted frame from the first show on.
    if (!m_firstFramePainted && !m_watchingPaint && QCoreApplication::instance()) {
        m_watchingPaint = true;
        QCoreApplication::instance()->installEventFilter(this);
    }
    QWidget::showEvent(event);
}

bool Window::eventFilter(QObject *watched, QEvent *event)
{
    // A paint of any widget of this window is the first frame on its way to
    // the screen; the work waiting for it runs once that paint has completed.
    if (event->type() == QEvent::Paint && !m_firstFramePainted) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // The filter is application-wide, so paints of other windows' widgets pass through and are
        // ignored. The filter sees the event before the widget paints, which is why the work is
        // posted to a later turn instead of run here; m_runPosted keeps a single run pending.
        if (widget && widget->window() == this) {
            m_firstFramePainted = true;
            m_watchingPaint = false;
            QCoreApplication::instance()->removeEventFilter(this);
            if (!m_afterFirstFrame.empty() && !m_runPosted) {
                m_runPosted = true;
                QMetaObject::invokeMethod(this, &Window::runAfterFirstFrame, Qt::QueuedConnection);
            }
        }
    }
    // The event is never consumed.
    return QWidget::eventFilter(watched, event);
}

void Window::afterFirstFrame(std::function<void()> work)
{
    // Before the first paint the work only waits in the queue. After it, one run is posted unless
    // one is already pending, in which case the work joins that run.
    if (!work)
        return;
    m_afterFirstFrame.push_back(std::move(work));
    if (m_firstFramePainted && !m_runPosted) {
        m_runPosted = true;
        QMetaObject::invokeMethod(this, &Window::runAfterFirstFrame, Qt::QueuedConnection);
    }
}

void Window::runAfterFirstFrame()
{
    // Reset before the works run, so a work that adds another posts a fresh run. clear() puts the
    // moved-from vector in a known empty state. Because the queue is already empty while the works
    // execute, firstFrameDone() reports true during them.
    m_runPosted = false;
    // Moved out first: a work may add more, which then run on a later turn.
    auto works = std::move(m_afterFirstFrame);
    m_afterFirstFrame.clear();
    for (auto &work : works)
        work();
}

void Window::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only the root's view follows the window's size; presented views keep the geometry set in
    // showPresentedView.
    if (m_root && m_root->isViewLoaded())
        m_root->view()->setGeometry(QRect(QPoint(0, 0), size()));
}

/*
 * Screen base class: lazy view building, parent and child links, appearance callbacks and modal
 * presentation. view() builds the widget on first use through loadView and then viewDidLoad.
 * beginAppearance and endAppearance deliver the will and did callbacks and pass them down to
 * visibleChildren. Presentation links a presenter to the screen it presents: m_presented is an
 * owning pointer and m_presenting a plain back pointer. The new screen always goes on top of the
 * existing chain, and dismissal tears that chain down from the top. The constructor and destructor
 * keep a process-wide registry of live screens.
 */
#include "platform/ViewController.h"

#include "platform/Application.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/TabBarController.h"
#include "platform/Window.h"

#include <algorithm>
#include <unordered_set>

namespace {
// A function-local static, so the set exists before the first screen is constructed, whatever the
// order of static initialisation.
std::unordered_set<ViewController *> &registry()
{
    static std::unordered_set<ViewController *> live;
    return live;
}
} // namespace

ViewController::ViewController()
{
    registry().insert(this);
}

ViewController::~ViewController()
{
    registry().erase(this);
    // Children are shared, so they can outlive this link. Their parent pointer is cleared, and
    // their views are detached from ours before ours is deleted below, because deleting a widget
    // deletes every widget beneath it.
    for (const auto &child : m_children) {
        child->m_parent = nullptr;
        // A child's view dies with the child screen, not with ours.
        if (child->m_view && m_view && m_view->isAncestorOf(child->m_view)) {
            child->m_view->hide();
            child->m_view->setParent(nullptr);
        }
    }
    // If others still own the presented screen it stays alive; it only loses its back pointer, and
    // its view is hidden.
    if (m_presented) {
        m_presented->m_presenting = nullptr;
        if (m_presented->m_view)
            m_presented->m_view->hide();
    }
    if (m_presenting && m_presenting->m_presented.get() == this)
        m_presenting->m_presented.reset();
    // Deleting through the QPointer does nothing when the view was never built or has already
    // gone.
    delete m_view.data();
}

std::vector<ViewController *> ViewController::liveControllers()
{
    // Returns a copy, in the set's unspecified order, so callers may create or destroy screens
    // while walking it.
    return {registry().begin(), registry().end()};
}

QWidget *ViewController::view()
{
    // m_loading stops a loadView that calls view() from recursing; that inner call just returns
    // the view as set so far, possibly null. When loadView leaves no view, a plain screen-sized
    // widget is used. viewDidLoad runs only after m_loading is reset, so it can call view() and
    // get the finished widget.
    if (!m_view && !m_loading) {
        m_loading = true;
        loadView();
        if (!m_view) {
            auto *v = new QWidget;
            v->resize(Window::screenSize());
            m_view = v;
        }
        m_view->setAttribute(Qt::WA_StyledBackground, true);
        m_loading = false;
        viewDidLoad();
    }
    return m_view;
}

void ViewController::loadView()
{
    auto *v = new QWidget;
    v->resize(Window::screenSize());
    m_view = v;
}

bool ViewController::isViewInWindow() const
{
    if (!m_view)
        return false;
    // window() gives the top-level widget. The view counts only when that widget is a Window and
    // the view and all its ancestors are visible.
    return qobject_cast<Window *>(m_view->window()) != nullptr && m_view->isVisible();
}

void ViewController::didReceiveMemoryWarning()
{
    // Only a view that is neither visible in a window nor marked appeared is released. Children's
    // views are detached first so that deleting ours does not take them along. m_view is cleared
    // before the deferred delete, so the next view() builds a new one.
    if (m_view && !isViewInWindow() && !m_appeared) {
        for (const auto &child : m_children) {
            if (child->m_view && m_view->isAncestorOf(child->m_view)) {
                child->m_view->hide();
                child->m_view->setParent(nullptr);
            }
        }
        QWidget *old = m_view;
        m_view = nullptr;
        old->hide();
        old->deleteLater();
        // Screens observe notifications from viewDidLoad; the view built
        // again registers them anew, so the old registrations go now.
        NotificationCenter::defaultCenter().removeObserver(this);
        viewDidUnload();
    }
}

void ViewController::setTitle(const QString &title)
{
    m_title = title;
    // The navigation item's title follows each setTitle, but it can still be changed on its own
    // afterwards through navigationItem().
    m_navigationItem.title = title;
}

NavigationController *ViewController::navigationController() const
{
    // Finds the nearest ancestor of that type, starting at the parent, so a navigation controller
    // never finds itself.
    for (ViewController *p = m_parent; p; p = p->m_parent)
        if (auto *nav = dynamic_cast<NavigationController *>(p))
            return nav;
    return nullptr;
}

TabBarController *ViewController::tabBarController() const
{
    for (ViewController *p = m_parent; p; p = p->m_parent)
        if (auto *tab = dynamic_cast<TabBarController *>(p))
            return tab;
    return nullptr;
}

void ViewController::addChild(const std::shared_ptr<ViewController> &child)
{
    if (!child)
        return;
    // A child moved from another parent is removed there first. Adding the same child twice keeps
    // a single entry.
    if (child->m_parent && child->m_parent != this)
        child->m_parent->removeChild(child.get());
    child->m_parent = this;
    if (std::find(m_children.begin(), m_children.end(), child) == m_children.end())
        m_children.push_back(child);
}

void ViewController::removeChild(ViewController *child)
{
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [child](const auto &c) { return c.get() == child; });
    if (it == m_children.end())
        return;
    auto keep = *it; // the caller may still be using it
    (*it)->m_parent = nullptr;
    // If m_children held the last owner, the child is destroyed when keep goes out of scope at the
    // end of this function, after the entry has been erased, not inside erase.
    m_children.erase(it);
}

ViewController *ViewController::presentationRoot()
{
    // Climbs parent links to the outermost container, which is the screen that takes part in
    // presentation.
    ViewController *p = this;
    while (p->m_parent)
        p = p->m_parent;
    return p;
}

void ViewController::beginAppearance(bool appearing, bool animated)
{
    // When appearing, the view is loaded first so viewWillAppear sees it built. When disappearing,
    // a screen that has not appeared is skipped, and so are its children.
    if (appearing) {
        view();
        viewWillAppear(animated);
    } else {
        if (!m_appeared)
            return;
        viewWillDisappear(animated);
    }
    for (ViewController *child : visibleChildren())
        child->beginAppearance(appearing, animated);
}

void ViewController::endAppearance(bool appearing, bool animated)
{
    if (appearing) {
        // m_appeared is set before viewDidAppear and cleared before viewDidDisappear, so each
        // callback sees the new state.
        m_appeared = true;
        viewDidAppear(animated);
    } else {
        if (!m_appeared)
            return;
        m_appeared = false;
        viewDidDisappear(animated);
    }
    for (ViewController *child : visibleChildren())
        child->endAppearance(appearing, animated);
}

void ViewController::presentViewController(const std::shared_ptr<ViewController> &vc, bool animated,
                                           std::function<void()> completion)
{
    if (!vc)
        return;
    // The new screen goes over the top-most one. Start from this screen's outermost container,
    // then follow each presented screen's outermost container upward. Example: A presents B, and a
    // child of A calls this with C; the presenter becomes B, not A.
    ViewController *presenter = presentationRoot();
    while (presenter->m_presented)
        presenter = presenter->m_presented->presentationRoot();

    Window *window = nullptr;
    if (presenter->m_view)
        window = qobject_cast<Window *>(presenter->m_view->window());
    // Without a window on the presenter's view, the key window is used. With no window at all, the
    // callbacks still run but the view is placed nowhere.
    if (!window)
        window = Application::shared().keyWindow();

    presenter->m_presented = vc;
    vc->m_presenting = presenter;
    // The order is: new screen will-appear, presenter will-disappear, view shown, then the
    // matching did callbacks. No animation runs here; animated is only passed through, and
    // completion runs before this returns.
    vc->beginAppearance(true, animated);
    presenter->beginAppearance(false, animated);
    if (window)
        window->showPresentedView(vc->view());
    vc->endAppearance(true, animated);
    presenter->endAppearance(false, animated);
    if (completion)
        completion();
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    // Example: A presented B, which presented C. Called on C, the presenter is B and C goes.
    // Called on B, the presenter is also B and C goes. Called on A, both B and C go. With nothing
    // to dismiss, only completion runs.
    ViewController *root = presentationRoot();
    ViewController *presenter = nullptr;
    if (root->m_presented)
        presenter = root;
    else if (root->m_presenting)
        presenter = root->m_presenting;
    if (!presenter || !presenter->m_presented) {
        if (completion)
            completion();
        return;
    }
    auto presented = presenter->m_presented; // keep alive during the dismissal
    // Whatever the dismissed screen presented in turn goes with it.
    std::vector<std::shared_ptr<ViewController>> chain{presented};
    while (chain.back()->m_presented)
        chain.push_back(chain.back()->m_presented);
    // Starting from the top-most screen, each one disappears and is hidden before the one under
    // it. Then the presenter gets its appearance callbacks again.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->beginAppearance(false, animated);
        if ((*it)->m_view)
            (*it)->m_view->hide(); // the focus goes back under it
        (*it)->endAppearance(false, animated);
    }
    presenter->beginAppearance(true, animated);
    presenter->endAppearance(true, animated);
    // Links are cut only after all callbacks, so a callback can still reach its presenter. The
    // chain vector keeps each screen alive until this returns.
    for (auto &vc : chain) {
        vc->m_presenting = nullptr;
        vc->m_presented.reset();
    }
    presenter->m_presented.reset();
    if (completion)
        completion();
}

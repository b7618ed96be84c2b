/*
 * Keeps a stack of child screens in m_stack, shows only the last one's view over the controller's
 * view, and draws a bar whose title and back button follow the top two screens. Push and pop wrap
 * each stack change in beginAppearance and endAppearance calls on the incoming and outgoing
 * screens, but only once the controller itself has appeared. layoutTop and updateBar do nothing
 * until the view is loaded, so screens pushed earlier are parented and hidden in loadView instead.
 * The back button calls popViewController, which never removes the root.
 */
#include "platform/NavigationController.h"

#include "platform/Controls.h"
#include "platform/Window.h"

#include <QLabel>

NavigationController::NavigationController(const std::shared_ptr<ViewController> &root)
{
    // A null root leaves the stack empty; topViewController then returns null and tabBarItem falls
    // back to the controller's own item.
    if (root) {
        addChild(root);
        m_stack.push_back(root);
    }
}

TabBarItem &NavigationController::tabBarItem()
{
    // The root screen at the front of the stack supplies the item, even after other screens are
    // pushed over it.
    if (!m_stack.empty())
        return m_stack.front()->tabBarItem();
    return ViewController::tabBarItem();
}

void NavigationController::loadView()
{
    ViewController::loadView();
    QWidget *v = view();
    ui::setBackgroundColor(v, Qt::white);
    m_bar = new QWidget(v);
    m_bar->setObjectName(QStringLiteral("navigationBar"));
    m_bar->setGeometry(0, 0, v->width(), 64);
    m_bar->setAttribute(Qt::WA_StyledBackground, true);
    QPalette barPalette = m_bar->palette();
    barPalette.setColor(QPalette::Window, QColor(247, 247, 247));
    m_bar->setPalette(barPalette);
    m_bar->setAutoFillBackground(true);
    m_barTitle = new QLabel(m_bar);
    m_barTitle->setTextFormat(Qt::PlainText);
    m_barTitle->setGeometry(80, 20, v->width() - 160, 44);
    m_barTitle->setAlignment(Qt::AlignCenter);
    QFont f = m_barTitle->font();
    f.setPixelSize(17);
    f.setBold(true);
    m_barTitle->setFont(f);
    m_backButton = new Button(m_bar);
    m_backButton->setObjectName(QStringLiteral("navigationBackButton"));
    m_backButton->setGeometry(4, 20, 90, 44);
    m_backButton->setTitleColor(QColor(0, 122, 255));
    // With only the root on the stack popViewController returns null and nothing changes, though
    // updateBar hides the button in that case anyway.
    m_backButton->addAction([this] { popViewController(true); });
    // Screens pushed before the view existed get their views parented, sized and hidden here;
    // layoutTop then shows only the top one.
    for (const auto &vc : m_stack) {
        vc->view()->setParent(v);
        vc->view()->setGeometry(QRect(QPoint(0, 0), v->size()));
        vc->view()->hide();
    }
    layoutTop();
}

QWidget *NavigationController::navigationBar()
{
    // Called only for its side effect of loading the view, since loadView is where m_bar is
    // created.
    view();
    return m_bar;
}

void NavigationController::paintBarBlue()
{
    // The rule targets the bar by its object name and turns every QLabel inside it white, the
    // title included.
    navigationBar()->setStyleSheet(
        QStringLiteral("#navigationBar { background: rgb(0,122,255); } QLabel { color: white; }"));
}

std::shared_ptr<ViewController> NavigationController::topViewController() const
{
    return m_stack.empty() ? nullptr : m_stack.back();
}

std::vector<ViewController *> NavigationController::visibleChildren() const
{
    // Only the top screen counts as visible; the ones below keep their views hidden.
    if (m_stack.empty())
        return {};
    return {m_stack.back().get()};
}

void NavigationController::layoutTop()
{
    if (!isViewLoaded() || m_stack.empty())
        return;
    QWidget *v = view();
    QWidget *top = m_stack.back()->view();
    // A view pushed after loading is reparented here; raise puts it above older views, and
    // updateBar then raises the bar above it.
    if (top->parentWidget() != v)
        top->setParent(v);
    top->setGeometry(QRect(QPoint(0, 0), v->size()));
    top->show();
    top->raise();
    updateBar();
}

void NavigationController::updateBar()
{
    if (!m_bar)
        return;
    // Visibility and stacking are refreshed even with an empty stack; only the title and back
    // button need a top screen.
    m_bar->setVisible(!m_barHidden);
    m_bar->raise();
    if (m_stack.empty())
        return;
    m_barTitle->setText(m_stack.back()->navigationItem().title);
    if (m_stack.size() > 1) {
        const auto &prev = m_stack[m_stack.size() - 2];
        // Lookup order is the top screen's own backButtonTitle, then the previous screen's, then
        // the fixed fallback. Example: stack [list, detail] where detail's is empty and list's is
        // "Tasks" gives "‹ Tasks".
        QString back = m_stack.back()->navigationItem().backButtonTitle;
        if (back.isEmpty())
            back = prev->navigationItem().backButtonTitle;
        if (back.isEmpty())
            back = QStringLiteral("返回");
        m_backButton->setText(QStringLiteral("‹ ") + back);
        m_backButton->show();
    } else {
        m_backButton->hide();
    }
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController> &vc, bool animated)
{
    if (!vc)
        return;
    auto previous = topViewController();
    addChild(vc);
    // A push onto a controller that has not appeared only changes the stack and views, with no
    // appearance callbacks.
    const bool onScreen = hasAppeared();
    if (onScreen) {
        // Both screens begin their transition before the stack changes and end it after the views
        // have swapped.
        vc->beginAppearance(true, animated);
        if (previous)
            previous->beginAppearance(false, animated);
    }
    m_stack.push_back(vc);
    if (isViewLoaded()) {
        layoutTop();
        // The old view is hidden only after the new one is shown and raised, so the controller is
        // never left without a visible screen.
        if (previous && previous->isViewLoaded())
            previous->view()->hide();
    }
    if (onScreen) {
        vc->endAppearance(true, animated);
        if (previous)
            previous->endAppearance(false, animated);
    }
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated)
{
    // With zero or one screen this returns null and fires no callbacks.
    if (m_stack.size() < 2)
        return nullptr;
    auto popped = m_stack.back();
    auto next = m_stack[m_stack.size() - 2];
    const bool onScreen = hasAppeared();
    if (onScreen) {
        popped->beginAppearance(false, animated);
        next->beginAppearance(true, animated);
    }
    m_stack.pop_back();
    if (popped->isViewLoaded())
        popped->view()->hide();
    layoutTop();
    if (onScreen) {
        popped->endAppearance(false, animated);
        next->endAppearance(true, animated);
    }
    // removeChild comes after endAppearance, so the popped screen is still a child when it hears
    // it has disappeared; the returned shared pointer keeps it owned by the caller.
    removeChild(popped.get());
    return popped;
}

void NavigationController::popToRootViewController(bool animated)
{
    // Each step is a full pop, so every intermediate screen gets its own appearance callbacks when
    // on screen.
    while (m_stack.size() > 1)
        popViewController(animated);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    // The animated flag is ignored; the bar changes at once.
    m_barHidden = hidden;
    updateBar();
}

/*
 * Keeps a list of child screens, one tab each, and shows only the selected screen inside a content
 * widget above a bar of buttons at the bottom. loadView builds both widgets. rebuildBar recreates
 * the buttons from each screen's tab item whenever tabs are added after load, and showSelected
 * reparents the selected screen into the content, hides the others and syncs the buttons.
 * Selection changes go through setSelectedIndex, which brackets the swap with appearance calls
 * once the controller is on screen; taps enter through tapTabBarItem and the delegate hook.
 */
#include "platform/TabBarController.h"

#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/Window.h"

#include <QAbstractButton>
#include <QPainter>

namespace {
// One item of the tab bar: icon above title, tinted when selected.
class TabBarButton : public QAbstractButton
{
public:
    TabBarButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCheckable(true);
    }
    // icon is drawn tinted as a template; selectedIcon, when set, is drawn unchanged while the
    // button is checked.
    QImage icon;
    QImage selectedIcon;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor tint = isChecked() ? QColor(0, 122, 255) : QColor(146, 146, 146);
        QImage img = (isChecked() && !selectedIcon.isNull()) ? selectedIcon : icon;
        if (!img.isNull()) {
            // The 25-point icon is centred horizontally, 6 points from the top; the title sits
            // below it at y 33, 14 points tall, inside the 49-point bar.
            const QRect r((width() - 25) / 2, 6, 25, 25);
            if (isChecked() && !selectedIcon.isNull()) {
                p.drawImage(r, img);
            } else {
                // Template rendering: the tab bar tints the icon's shape.
                QImage tinted = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
                QPainter tp(&tinted);
                // SourceIn keeps the icon's alpha and replaces its colour with the tint.
                tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
                tp.fillRect(tinted.rect(), tint);
                tp.end();
                p.drawImage(r, tinted);
            }
        }
        QFont f = font();
        f.setPixelSize(10);
        p.setFont(f);
        p.setPen(tint);
        p.drawText(QRect(0, 33, width(), 14), Qt::AlignHCenter | Qt::AlignTop, text());
    }
};
} // namespace

void TabBarController::loadView()
{
    ViewController::loadView();
    QWidget *v = view();
    const QSize s = v->size();
    m_content = new QWidget(v);
    m_content->setObjectName(QStringLiteral("tabContentView"));
    // The content stops above the bar: for a 480-point-tall view it is 431 tall, and the bar
    // covers 431 to 480.
    m_content->setGeometry(0, 0, s.width(), s.height() - kTabBarHeight);
    m_bar = new QWidget(v);
    m_bar->setObjectName(QStringLiteral("tabBar"));
    m_bar->setAttribute(Qt::WA_StyledBackground, true);
    QPalette barPalette = m_bar->palette();
    barPalette.setColor(QPalette::Window, QColor(248, 248, 248));
    m_bar->setPalette(barPalette);
    m_bar->setAutoFillBackground(true);
    m_bar->setGeometry(0, s.height() - kTabBarHeight, s.width(), kTabBarHeight);
    // Tabs added before the view loaded get their buttons and their shown screen here.
    rebuildBar();
    showSelected();
}

QWidget *TabBarController::tabBar()
{
    view();
    return m_bar;
}

QWidget *TabBarController::contentView()
{
    view();
    return m_content;
}

void TabBarController::setTabBarHidden(bool hidden)
{
    tabBar()->setHidden(hidden);
}

bool TabBarController::isTabBarHidden() const
{
    // False before the view has loaded, since there is no bar yet.
    return m_bar && m_bar->isHidden();
}

bool TabBarController::hideTabBarExtendingContent()
{
    bool grew = false;
    // Example: with a 480-point view, a 431-point content grows to 480 and true is returned; if
    // the bar was already hidden, nothing is resized and false is returned, so the later restore
    // leaves the content alone.
    if (!isTabBarHidden()) {
        QWidget *content = contentView();
        const int full = view()->height();
        if (content && content->height() < full) {
            content->resize(content->width(), full);
            grew = true;
        }
    }
    setTabBarHidden(true);
    return grew;
}

void TabBarController::showTabBarRestoringContent(bool contentGrew)
{
    if (contentGrew) {
        if (QWidget *content = contentView())
            content->resize(content->width(), view()->height() - kTabBarHeight);
    }
    setTabBarHidden(false);
}

void TabBarController::setViewControllers(const std::vector<std::shared_ptr<ViewController>> &controllers)
{
    // Detaches the old children before the list is emptied; appending each new one rebuilds the
    // bar if the view is loaded.
    for (const auto &vc : m_tabs)
        removeChild(vc.get());
    m_tabs.clear();
    for (const auto &vc : controllers)
        appendViewController(vc);
}

void TabBarController::appendViewController(const std::shared_ptr<ViewController> &controller)
{
    // A null controller is skipped, so tab indices count only the non-null entries.
    if (!controller)
        return;
    addChild(controller);
    m_tabs.push_back(controller);
    if (isViewLoaded()) {
        rebuildBar();
        showSelected();
    }
}

void TabBarController::rebuildBar()
{
    if (!m_bar)
        return;
    // Deleting a null pointer does nothing, so buttons already destroyed elsewhere are skipped.
    for (auto &b : m_buttons)
        delete b.data();
    m_buttons.clear();
    const int n = int(m_tabs.size());
    if (n == 0)
        return;
    const int w = m_bar->width();
    for (int i = 0; i < n; ++i) {
        auto *b = new TabBarButton(m_bar);
        const TabBarItem &item = m_tabs[i]->tabBarItem();
        b->setText(item.title);
        b->setObjectName(QStringLiteral("tabBarItem%1").arg(i));
        b->icon = Images::named(item.imageName);
        b->selectedIcon = Images::named(item.selectedImageName);
        // Integer split of the bar width: with 320 points and 3 tabs, the buttons start at 0, 106
        // and 213, each 106 wide.
        b->setGeometry(i * w / n, 0, w / n, kTabBarHeight);
        b->setChecked(i == m_selected);
        // The index is captured by value; deleting a button in a rebuild also removes this
        // connection.
        connect(b, &QAbstractButton::clicked, this, [this, i] { tapTabBarItem(i); });
        b->show();
        m_buttons.emplace_back(b);
    }
}

void TabBarController::showSelected()
{
    if (!m_content)
        return;
    for (int i = 0; i < int(m_tabs.size()); ++i) {
        // Only views still parented to the content are hidden; a tab screen moved elsewhere is
        // left alone.
        if (i != m_selected && m_tabs[i]->isViewLoaded() && m_tabs[i]->view()->parentWidget() == m_content)
            m_tabs[i]->view()->hide();
    }
    if (m_selected >= 0 && m_selected < int(m_tabs.size())) {
        QWidget *v = m_tabs[m_selected]->view();
        v->setParent(m_content);
        // The selected screen gets the full screen size, not the content size; the content widget
        // clips it.
        v->setGeometry(QRect(QPoint(0, 0), Window::screenSize()));
        v->show();
    }
    for (int i = 0; i < int(m_buttons.size()); ++i) {
        if (m_buttons[i]) {
            m_buttons[i]->setChecked(i == m_selected);
            m_buttons[i]->update();
        }
    }
    // Keeps the bar stacked above the content widget, its sibling.
    if (m_bar)
        m_bar->raise();
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const
{
    if (m_selected < 0 || m_selected >= int(m_tabs.size()))
        return nullptr;
    return m_tabs[m_selected];
}

std::vector<ViewController *> TabBarController::visibleChildren() const
{
    auto s = selectedViewController();
    if (!s)
        return {};
    return {s.get()};
}

void TabBarController::setSelectedIndex(int index)
{
    // Out-of-range indices are ignored; re-selecting the current index only refreshes the display,
    // with no appearance calls.
    if (index < 0 || index >= int(m_tabs.size()) || index == m_selected) {
        if (index == m_selected)
            showSelected();
        return;
    }
    auto previous = selectedViewController();
    auto next = m_tabs[index];
    // Appearance calls are made only once this controller has appeared; before that, only the
    // index and the display change.
    const bool onScreen = hasAppeared();
    if (onScreen) {
        previous->beginAppearance(false, false);
        next->beginAppearance(true, false);
    }
    // Both begin calls come before the swap and both end calls after it, so each screen sees its
    // begin before the view change and its end after.
    m_selected = index;
    showSelected();
    if (onScreen) {
        previous->endAppearance(false, false);
        next->endAppearance(true, false);
    }
}

void TabBarController::tapTabBarItem(int index)
{
    if (index < 0 || index >= int(m_tabs.size()))
        return;
    // Keep ourselves alive: an observer of the hook may replace the root.
    auto self = shared_from_this();
    // A refusal still calls showSelected to restore the buttons' checked state, because the tapped
    // checkable button has already toggled itself.
    if (!shouldSelectViewController(m_tabs[index].get())) {
        showSelected();
        return;
    }
    if (index == m_selected) {
        // A re-tap of the tab already shown goes back to its first screen.
        if (auto *nav = dynamic_cast<NavigationController *>(m_tabs[index].get()))
            nav->popToRootViewController(true);
    }
    // For a re-tap this reaches the same-index branch of setSelectedIndex, which only refreshes
    // the display.
    setSelectedIndex(index);
}

/*
 * Presents one content widget at a time, centred on a half-transparent black overlay over the host
 * window, with an optional round close button on the content's top corner and keys shielded from
 * the screen below. The state that decides whether something is on screen or closing is m_overlay,
 * m_content, m_close and m_closing. hide either removes the overlay at once or starts a fade. The
 * fade runs on Clock timers and removes the overlay when it ends. Each fade's timer ids are stored
 * as properties on the overlay, so a later fade can cancel an earlier one.
 */
#include "platform/ContentPresenter.h"

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/KeyShield.h"
#include "platform/Window.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QVariant>

#include <algorithm>

namespace {

// A step of about 16 ms, close to 60 steps a second.
constexpr qint64 kStepMs = 16;
// Overlay properties that hold the Clock ids of the running fade's step timer and end timer.
const char *const kFadeTimerProperty = "contentPresenterFade";
const char *const kFadeEndProperty = "contentPresenterFadeEnd";

// The window the presentation goes over: the key window, else the visible
// window shown last (screens under test live in windows of their own).
QWidget *hostWindow()
{
    // The key window is used only while visible; otherwise the last visible Window in Qt's list of
    // top-level widgets is used, or null.
    if (Window *key = Application::shared().keyWindow(); key && key->isVisible())
        return key;
    QWidget *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<Window *>(w) && w->isVisible())
            found = w;
    return found;
}

} // namespace

ContentPresenter &ContentPresenter::shared()
{
    static ContentPresenter presenter;
    return presenter;
}

void ContentPresenter::showWithContentView(QWidget *content, bool animated)
{
    // A null content widget is ignored.
    if (!content)
        return;
    // One presentation at a time.
    if (m_overlay) {
        // The previous overlay is removed without a fade; the previous content is its child and
        // goes with it.
        QWidget *old = m_overlay;
        m_overlay = nullptr;
        old->hide();
        old->deleteLater();
    }
    // Cleared so hide() acts on the new presentation even if the old one was fading out.
    m_closing = false;

    QWidget *host = hostWindow();
    auto *overlay = new QWidget(host);
    overlay->setObjectName(QStringLiteral("contentPresenter"));
    // Without a host the overlay is a top-level widget the size of the screen.
    const QSize area = host ? host->size() : Window::screenSize();
    overlay->setGeometry(QRect(QPoint(0, 0), area));
    ui::setBackgroundColor(overlay, QColor(0, 0, 0, 128));

    const QSize s = content->size();
    content->setParent(overlay);
    // Centred by its own size, e.g. 300 by 200 content on a 375 by 667 area is placed at (37,
    // 233).
    content->move((area.width() - s.width()) / 2, (area.height() - s.height()) / 2);
    content->show();

    m_close = nullptr;
    if (m_location != CloseButtonLocation::None) {
        const QRect c = content->geometry();
        const int half = kCloseButtonSize / 2;
        // The button's centre sits on the content's top-left corner, or on its top-right corner
        // for Right.
        const int x = m_location == CloseButtonLocation::Right ? c.x() + c.width() - half : c.x() - half;
        auto *close = new Button(overlay, x, c.y() - half, kCloseButtonSize, kCloseButtonSize,
                                 QString(QChar(0x00D7)));
        close->setObjectName(QStringLiteral("closeButton"));
        close->setBackgroundColor(QColor(30, 30, 30, 230));
        close->setTitleColor(Qt::white);
        close->setCornerRadius(half);
        close->setBorder(2, Qt::white);
        close->setFont(ui::boldSystemFont(20));
        // Tapping the button starts an animated hide.
        close->addAction([this] { hide(true); });
        close->raise();
        m_close = close;
    }

    m_overlay = overlay;
    m_content = content;
    overlay->show();
    overlay->raise();
    // The screen under the presentation takes no keys either.
    KeyShield::cover(overlay);
    if (animated)
        fade(overlay, 0.0, 1.0, kShowDurationMs, false);
}

void ContentPresenter::hide(bool animated)
{
    // Does nothing when nothing is shown or while a closing fade is under way.
    if (!m_overlay || m_closing)
        return;
    QWidget *overlay = m_overlay;
    // Without animation the state is cleared first and the overlay is deleted later, together with
    // the content.
    if (!animated) {
        m_overlay = nullptr;
        m_content = nullptr;
        m_close = nullptr;
        overlay->hide();
        overlay->deleteLater();
        return;
    }
    m_closing = true;
    // The button is disabled so it cannot be tapped during the fade.
    if (m_close)
        m_close->setEnabled(false);
    fade(overlay, 1.0, 0.0, kHideDurationMs, true);
}

void ContentPresenter::tapClose()
{
    // Does nothing when there is no close button.
    if (m_close)
        m_close->tap();
}

void ContentPresenter::reset()
{
    if (m_overlay) {
        m_overlay->hide();
        m_overlay->deleteLater();
    }
    m_overlay = nullptr;
    m_content = nullptr;
    m_close = nullptr;
    m_closing = false;
    // Also puts the close button back on the left.
    m_location = CloseButtonLocation::Left;
}

// Steps the overlay's opacity on the platform clock; at the end of a
// closing fade the overlay (and the content in it) goes away.
void ContentPresenter::fade(QWidget *overlay, double from, double to, qint64 durationMs, bool deleteAtEnd)
{
    // A closing fade replaces an opening one still under way.
    for (const char *name : {kFadeTimerProperty, kFadeEndProperty})
        if (const Clock::TimerId running = overlay->property(name).toULongLong())
            Clock::instance().cancel(running);
    // Setting the new effect replaces the overlay's previous one, which Qt deletes.
    auto *effect = new QGraphicsOpacityEffect(overlay);
    effect->setOpacity(from);
    overlay->setGraphicsEffect(effect);
    const qint64 begin = Clock::instance().nowMs();
    QPointer<QWidget> guard(overlay);
    // The ids are held in shared pointers because the step is built before the ids exist, and both
    // timers share it.
    auto id = std::make_shared<Clock::TimerId>(0);
    auto last = std::make_shared<Clock::TimerId>(0);
    auto step = [this, guard, from, to, begin, durationMs, deleteAtEnd, id, last] {
        if (!guard)
            return;
        // t is the fraction of the duration that has passed, e.g. 150 ms into 300 gives 0.5, which
        // is opacity 0.5 when fading from 0 to 1.
        const double t = std::clamp(double(Clock::instance().nowMs() - begin) / double(durationMs), 0.0, 1.0);
        if (auto *e = qobject_cast<QGraphicsOpacityEffect *>(guard->graphicsEffect()))
            e->setOpacity(from + (to - from) * t);
        // Until t reaches 1, a step only sets the opacity.
        if (t < 1.0)
            return;
        // Whichever timer reaches the end first cancels both, so the end work runs once.
        Clock::instance().cancel(*id);
        Clock::instance().cancel(*last);
        guard->setProperty(kFadeTimerProperty, QVariant());
        guard->setProperty(kFadeEndProperty, QVariant());
        guard->setGraphicsEffect(nullptr);
        if (deleteAtEnd) {
            // The presenter's state is cleared only if this overlay is still the current one, so a
            // newer presentation is left alone.
            if (m_overlay == guard) {
                m_overlay = nullptr;
                m_content = nullptr;
                m_close = nullptr;
                m_closing = false;
            }
            guard->hide();
            guard->deleteLater();
        }
    };
    // Steps about 60 times a second, and once more exactly at the end.
    *id = Clock::instance().schedule(kStepMs, step, true, overlay);
    *last = Clock::instance().schedule(durationMs, step, false, overlay);
    // The ids are stored so that the next fade of this overlay can cancel these timers.
    overlay->setProperty(kFadeEndProperty, QVariant::fromValue<qulonglong>(*last));
    overlay->setProperty(kFadeTimerProperty, QVariant::fromValue<qulonglong>(*id));
}

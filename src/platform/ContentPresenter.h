#pragma once
// The modal content presenter: shows a content view centred over the whole
// screen on a dimmed backdrop, fading in on the platform clock, with a round
// close button on one of the content's top corners. The close button closes
// the presentation and drops the content view with it. One presentation at
// a time: showing a new content view replaces the one on screen.
#include "platform/Controls.h"

#include <QPointer>
#include <QWidget>

class ContentPresenter
{
public:
    enum class CloseButtonLocation { Left, Right, None };

    static constexpr qint64 kShowDurationMs = 300;
    static constexpr qint64 kHideDurationMs = 200;
    // Side of the round close button, centred on the content's corner.
    static constexpr int kCloseButtonSize = 32;

    static ContentPresenter &shared();

    void setCloseButtonLocation(CloseButtonLocation location) { m_location = location; }
    CloseButtonLocation closeButtonLocation() const { return m_location; }

    // Shows `content` at its current size, centred over the key window (or
    // the visible window when there is no key window). The presenter takes
    // the view over; it is deleted when the presentation closes.
    void showWithContentView(QWidget *content, bool animated = true);
    // Closes the presentation (what the close button does).
    void hide(bool animated = true);

    bool isShown() const { return !m_overlay.isNull() && !m_closing; }
    QWidget *contentView() const { return m_content; }
    // The whole-screen layer (backdrop, content and close button).
    QWidget *overlay() const { return m_overlay; }
    Button *closeButton() const { return m_close; }
    // The member's tap on the close button.
    void tapClose();

    // Tests: closes whatever is shown at once and restores the defaults.
    void reset();

private:
    ContentPresenter() = default;
    void fade(QWidget *overlay, double from, double to, qint64 durationMs, bool deleteAtEnd);

    CloseButtonLocation m_location = CloseButtonLocation::Left;
    QPointer<QWidget> m_overlay;
    QPointer<QWidget> m_content;
    QPointer<Button> m_close;
    bool m_closing = false;
};

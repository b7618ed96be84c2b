#pragma once
// Animated changes of a view, stepped on the platform clock (about 60 steps
// a second, ease-in-ease-out), so tests see each stage by advancing the
// clock: a view's frame, and where a scroll bar (a scroll view's content
// offset along it) stands. A new animation of the same view or bar
// replaces the one under way, starting from wherever it is.
#include <QRectF>
#include <QWidget>
#include <functional>

class QScrollBar;

namespace ViewAnimation {

void animateFrame(QWidget *view, const QRectF &target, qint64 durationMs,
                  std::function<void()> completion = {});

// Scrolls `bar` to `target` (kept within its range).
void animateScroll(QScrollBar *bar, int target, qint64 durationMs);

// Whether an animation of the view (or bar) is under way.
bool isAnimating(const QWidget *view);
// Stops it where it is.
void stop(QWidget *view);

} // namespace ViewAnimation

#pragma once
// Animated changes of a view's frame, stepped on the platform clock (about
// 60 steps a second, ease-in-ease-out), so tests see each stage by
// advancing the clock. A new animation of the same view replaces the one
// under way, starting from wherever the view is.
#include <QRectF>
#include <QWidget>
#include <functional>

namespace ViewAnimation {

void animateFrame(QWidget *view, const QRectF &target, qint64 durationMs,
                  std::function<void()> completion = {});

// Whether an animation of the view is under way.
bool isAnimating(const QWidget *view);

} // namespace ViewAnimation

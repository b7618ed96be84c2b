#pragma once
// The empty-list notice of the buyer-show lists: the picture "空页" with
// the caption "列表为空" beneath it, over the screen's view, removed 1.5 s
// later by its own timer (notices shown in quick succession overlap).
#include <QtGlobal>

class QWidget;

namespace buyershow {

constexpr qint64 kEmptyNoticeMs = 1500;

// The hall's notice: centred across the view, its top at half the height.
QWidget *showEmptyNotice(QWidget *view);
// The missions list's notice: its left edge at 3/8 of the width, the
// caption 10 points left of the picture and 80 points below its top.
QWidget *showEmptyListNotice(QWidget *view);

} // namespace buyershow

#pragma once
// The top of the wallet's plain pushed screens: the blue band and a bar
// named "Navigation_bar" whose "返回" title button (filling the bar's left
// 100 points) runs `back`; no separate tap area.
#include "common/views/TopBar.h"

#include <QWidget>

namespace topbar {

inline topbar::TopBar buildBackTopBar(QWidget *view, const std::function<void()> &back)
{
    return topbar::buildTopBar(view, QStringLiteral("返回"), back,
                               {.barObjectName = QStringLiteral("Navigation_bar"),
                                .titleFrame = {5, 0, 100, 40},
                                .tapAreaFrame = {}});
}

} // namespace topbar

#pragma once
// The top that the shop-account screens draw instead of a navigation bar:
// a 20-point status band and a 40-point bar in the app's blue, the white
// back arrow at the left of the bar with a title button beside it, and an
// untitled tap area over the left end of both. Both buttons run `back`.
#include <QColor>
#include <QString>
#include <functional>

class QWidget;

namespace shopui {

QColor barBlue();

struct TopBar {
    QWidget *statusBand = nullptr;
    QWidget *bar = nullptr;
    QWidget *titleButton = nullptr;
    QWidget *tapArea = nullptr;
};

TopBar buildTopBar(QWidget *view, const QString &title, const std::function<void()> &back);

} // namespace shopui

#pragma once
// The blue top that screens draw instead of a navigation bar: a 20-point
// status band and a 40-point bar in the app's blue, the white back arrow at
// the left of the bar with a title button beside it, and (by default) an
// untitled tap area over the left end of both that runs `back`.
//
// The defaults are the shop-account screens' top; other screens change the
// title button's frame, name and font, or where the back action sits,
// through BarOptions.
#include <QColor>
#include <QRectF>
#include <QString>
#include <functional>

class QWidget;

namespace topbar {

QColor barBlue();

struct TopBar {
    QWidget *statusBand = nullptr;
    QWidget *bar = nullptr;
    QWidget *titleButton = nullptr;
    QWidget *tapArea = nullptr; // null when the options ask for none
};

struct BarOptions {
    // Object name of the bar itself; empty leaves it unnamed.
    QString barObjectName;
    // The white title button inside the bar, in the bar's coordinates.
    QRectF titleFrame{0, 10, 140, 20};
    QString titleObjectName = QStringLiteral("Btn_back");
    bool titleFont = true;     // Helvetica 17; otherwise the button's own font
    bool titleRunsBack = true; // otherwise the title has no action
    // The tap area over the left end of band and bar, in the view's
    // coordinates; an empty frame means no tap area.
    QRectF tapAreaFrame{0, 0, 140, 60};
    QString tapAreaObjectName = QStringLiteral("Btn_back_area");
    bool raiseTapArea = false; // put it above every sibling built before it
};

// The status band alone (0, 0, width, 20).
QWidget *buildStatusBand(QWidget *view);
// The bar with its arrow, title button and tap area; statusBand stays null.
TopBar buildNavigationBar(QWidget *view, const QString &title, const std::function<void()> &back,
                          const BarOptions &options = {});
// Both: the band, then the bar.
TopBar buildTopBar(QWidget *view, const QString &title, const std::function<void()> &back,
                   const BarOptions &options = {});

} // namespace topbar

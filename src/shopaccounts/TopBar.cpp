/*
 * Builds the blue top of the shop-account screens into the given view. The arrow, title button and
 * tap area all sit at the left end, and both buttons run the same back callback. The returned
 * struct holds the four pieces so a caller can move or restyle them.
 */
#include "shopaccounts/TopBar.h"

#include "platform/Controls.h"
#include "platform/Images.h"

namespace shopui {

QColor barBlue()
{
    return ui::rgb(0, 0.48, 1.0);
}

TopBar buildTopBar(QWidget *view, const QString &title, const std::function<void()> &back)
{
    const double W = view->width();
    TopBar top;
    auto *band = new Label(view, 0, 0, W, 20);
    band->setBackgroundColor(barBlue());
    top.statusBand = band;

    auto *bar = new ScrollView(view, 0, 20, W, 40);
    bar->setBackgroundColor(barBlue());
    bar->setShowsScrollIndicators(false);
    // The content size equals the bar's frame, so the bar never scrolls.
    bar->setContentSize(W, 40);
    top.bar = bar;
    new ImageView(bar->contentView(), 2, 2, 35, 35, Images::named(QStringLiteral("icon_back_white")));
    auto *titleButton = new Button(bar->contentView(), 0, 10, 140, 20, title);
    titleButton->setObjectName(QStringLiteral("Btn_back"));
    titleButton->setFont(ui::font(QStringLiteral("Helvetica"), 17));
    titleButton->setTitleColor(Qt::white);
    titleButton->addAction(back);
    top.titleButton = titleButton;

    // It is added to the view after the band and bar, so it lies over the left 140 by 60 points of
    // both and catches taps there too.
    auto *tapArea = new Button(view, 0, 0, 140, 60);
    tapArea->setObjectName(QStringLiteral("Btn_back_area"));
    tapArea->addAction(back);
    top.tapArea = tapArea;
    return top;
}

} // namespace shopui

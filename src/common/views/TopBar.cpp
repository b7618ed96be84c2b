/*
 * Builds a screen's blue top out of plain controls, each a child of the given view. buildTopBar
 * adds the 20-point status band first and the 40-point bar after it, then returns pointers to the
 * pieces so callers can change them. BarOptions sets the title button's frame, name and font and
 * whether the title runs back. It also decides whether a separate tap area is added over the left
 * end.
 */
#include "common/views/TopBar.h"

#include "platform/Controls.h"
#include "platform/Images.h"

namespace topbar {

QColor barBlue()
{
    return ui::rgb(0, 0.48, 1.0);
}

QWidget *buildStatusBand(QWidget *view)
{
    auto *band = new Label(view, 0, 0, view->width(), 20);
    band->setBackgroundColor(barBlue());
    return band;
}

TopBar buildNavigationBar(QWidget *view, const QString &title, const std::function<void()> &back,
                          const BarOptions &options)
{
    const double W = view->width();
    TopBar top;
    // The bar is a scroll view whose content is exactly its own size, so it never scrolls.
    auto *bar = new ScrollView(view, 0, 20, W, 40);
    if (!options.barObjectName.isEmpty())
        bar->setObjectName(options.barObjectName);
    bar->setBackgroundColor(barBlue());
    bar->setShowsScrollIndicators(false);
    bar->setContentSize(W, 40);
    top.bar = bar;
    new ImageView(bar->contentView(), 2, 2, 35, 35, Images::named(QStringLiteral("icon_back_white")));

    // The title frame is in the bar's content coordinates, so the default y of 10 is measured from
    // the bar's top at 20.
    const QRectF &tf = options.titleFrame;
    auto *titleButton = new Button(bar->contentView(), tf.x(), tf.y(), tf.width(), tf.height(), title);
    titleButton->setObjectName(options.titleObjectName);
    if (options.titleFont)
        titleButton->setFont(ui::font(QStringLiteral("Helvetica"), 17));
    titleButton->setTitleColor(Qt::white);
    if (options.titleRunsBack)
        titleButton->addAction(back);
    top.titleButton = titleButton;

    const QRectF &af = options.tapAreaFrame;
    if (!af.isEmpty()) {
        // The tap area is a child of the view, not of the bar, so its frame can cover the status
        // band as well. Being added after the bar, it lies above it.
        auto *tapArea = new Button(view, af.x(), af.y(), af.width(), af.height());
        tapArea->setObjectName(options.tapAreaObjectName);
        tapArea->addAction(back);
        if (options.raiseTapArea)
            tapArea->raise();
        top.tapArea = tapArea;
    }
    return top;
}

TopBar buildTopBar(QWidget *view, const QString &title, const std::function<void()> &back,
                   const BarOptions &options)
{
    QWidget *band = buildStatusBand(view);
    TopBar top = buildNavigationBar(view, title, back, options);
    top.statusBand = band;
    return top;
}

} // namespace topbar

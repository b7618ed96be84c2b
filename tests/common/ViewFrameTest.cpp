// The frame accessors: each getter reads its part of the frame, each setter
// changes only its own part.
#include "common/views/ViewFrame.h"

#include "platform/Controls.h"

#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

// From the frame (10, 20, 100, 50): centerX = 10 + 100/2 = 60, centerY = 20 + 50/2 = 45, maxX = 10
// + 100 = 110 and maxY = 20 + 50 = 70.
TEST(ViewFrameTest, GettersReadTheFrame)
{
    QWidget v;
    ui::setFrame(&v, 10, 20, 100, 50);
    EXPECT_EQ(ViewFrame::x(&v), 10);
    EXPECT_EQ(ViewFrame::y(&v), 20);
    EXPECT_EQ(ViewFrame::width(&v), 100);
    EXPECT_EQ(ViewFrame::height(&v), 50);
    EXPECT_EQ(ViewFrame::size(&v), QSizeF(100, 50));
    EXPECT_EQ(ViewFrame::centerX(&v), 60);
    EXPECT_EQ(ViewFrame::centerY(&v), 45);
    EXPECT_EQ(ViewFrame::maxX(&v), 110);
    EXPECT_EQ(ViewFrame::maxY(&v), 70);
}

// Each case starts from a fresh widget with the frame (10, 20, 100, 50) and compares the whole
// geometry, so any change to a part other than the named one fails.
TEST(ViewFrameTest, EachSetterChangesOnlyItsOwnPart)
{
    const struct {
        const char *name;
        std::function<void(QWidget *)> set;
        QRect after;
    } cases[] = {
        {"x", [](QWidget *v) { ViewFrame::setX(v, 30); }, {30, 20, 100, 50}},
        {"y", [](QWidget *v) { ViewFrame::setY(v, 5); }, {10, 5, 100, 50}},
        {"width", [](QWidget *v) { ViewFrame::setWidth(v, 40); }, {10, 20, 40, 50}},
        {"height", [](QWidget *v) { ViewFrame::setHeight(v, 80); }, {10, 20, 100, 80}},
        {"size", [](QWidget *v) { ViewFrame::setSize(v, {70, 35}); }, {10, 20, 70, 35}},
        {"centerX", [](QWidget *v) { ViewFrame::setCenterX(v, 100); }, {50, 20, 100, 50}},
        {"centerY", [](QWidget *v) { ViewFrame::setCenterY(v, 100); }, {10, 75, 100, 50}},
        // The right edge at 320: a view 100 wide starts at 220.
        {"maxX", [](QWidget *v) { ViewFrame::setMaxX(v, 320); }, {220, 20, 100, 50}},
        {"maxY", [](QWidget *v) { ViewFrame::setMaxY(v, 300); }, {10, 250, 100, 50}},
    };
    // Centre and max setters move the origin and keep the size: centerX 100 gives x = 100 - 50 =
    // 50, centerY 100 gives y = 100 - 25 = 75, and maxY 300 gives y = 250.
    for (const auto &c : cases) {
        QWidget v;
        ui::setFrame(&v, 10, 20, 100, 50);
        c.set(&v);
        // QWidget::geometry is compared as a whole QRect of origin and size.
        EXPECT_EQ(v.geometry(), c.after) << c.name;
    }
}

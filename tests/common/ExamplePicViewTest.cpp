// The screenshot-example screen: the example set chosen by the integer
// value of the mission-kind code, its layout in 660-point slots, the
// pictures shipped for every set, and the tab bar that the free-trial
// codes hide while the screen is shown.
#include "CommonScreenFixture.h"

#include "common/views/example_pic_view.h"
#include "platform/Images.h"

#include <QScrollBar>

namespace {

// Picture names and captions of the seven-example set. setFor builds sets 1, 5, 6, 7 and 9 from
// these by replacing one entry, so a change here moves all five sets together.
const QStringList kSevenPictures{"im", "rudian", "low", "shoucangbaobei", "shoucangdianpu", "car", "tb_sample"};
const QStringList kSevenCaptions{"关键字截图",   "入店截图",     "宝贝底部截图", "收藏宝贝截图",
                                 "收藏店铺截图", "加购物车截图", "淘宝账号截图"};

// Takes the list by value, so the shared constants stay untouched. The index must lie inside the
// list.
QStringList replaced(QStringList list, int index, const QString &value)
{
    list[index] = value;
    return list;
}

// The captions and picture names that one set is expected to show, in slot order. Both lists are
// empty for a code without examples.
struct Expected {
    QStringList captions;
    QStringList pictures;
};

// Maps a set number to what the screen should show. Any number without a case, 0 included, gives
// the empty set, which is how the table below writes "no examples".
Expected setFor(int code)
{
    switch (code) {
    case 1:
        return {replaced(kSevenCaptions, 1, "入店截图(或货比其他家宝贝)"), kSevenPictures};
    case 5:
        return {replaced(kSevenCaptions, 1, "入店截图(或货比其他家宝贝)"), replaced(kSevenPictures, 0, "hot")};
    case 6:
        return {replaced(kSevenCaptions, 0, "淘口令截图"), replaced(kSevenPictures, 0, "kouling")};
    case 7:
    case 9:
        return {kSevenCaptions, kSevenPictures};
    case 8:
        return {{"入店截图", "拉到底截图", "开团提醒截图"}, {"入店截图", "拉到底截图", "开团提醒截图"}};
    case 10:
        return {{"收藏店铺截图", "五星好评截图"}, {"SkOrder", "SkPraise"}};
    case 99:
        return {{"领取优惠券截图", "收藏店铺截图", "淘宝账号截图"}, {"YHQ", "shoucangdianpu", "tb_sample"}};
    default:
        return {};
    }
}

} // namespace

class ExamplePicViewTest : public CommonScreenFixture
{
protected:
    // Task_type is set before open so the code is already in place when the view loads; the
    // once-only test below shows that later changes are ignored. processEvents lets the layout run
    // before the caller measures it.
    std::shared_ptr<example_pic_view> openExamples(const QString &code)
    {
        auto screen = std::make_shared<example_pic_view>();
        screen->Task_type = code;
        open(screen);
        QCoreApplication::processEvents();
        return screen;
    }

    // Collects labels named caption0, caption1 and so on until the first missing name, so a gap in
    // the numbering ends the list early. pictures does the same with example0 onwards.
    static QList<Label *> captions(example_pic_view &screen)
    {
        QList<Label *> out;
        for (int i = 0;; ++i) {
            auto *l = screen.scrollView->contentView()->findChild<Label *>(QStringLiteral("caption%1").arg(i));
            if (!l)
                return out;
            out << l;
        }
    }
    static QList<ImageView *> pictures(example_pic_view &screen)
    {
        QList<ImageView *> out;
        for (int i = 0;; ++i) {
            auto *v = screen.scrollView->contentView()->findChild<ImageView *>(QStringLiteral("example%1").arg(i));
            if (!v)
                return out;
            out << v;
        }
    }
};

TEST_F(ExamplePicViewTest, CodeChoosesItsExampleSetByIntegerValue)
{
    struct Case {
        const char *code;
        int set; // 0: no examples
    };
    // The cases expect the code to be read as a leading integer. Spaces and a sign before it are
    // accepted and anything after the digits is dropped, so "09" gives 9, "99abc" gives 99 and
    // "6.5" gives 6, while "a9" and "" give 0. 4294967305 is 2^32 + 9 and -4294967295 is 1 - 2^32,
    // so a 32-bit wrap would land them on sets 9 and 1.
    const std::vector<Case> cases{
        {"1", 1},   {"5", 5},   {"6", 6},     {"7", 7},     {"8", 8},        {"9", 9},
        {"10", 10}, {"99", 99}, {"09", 9},    {" 7", 7},    {"+10", 10},     {"99abc", 99},
        {"6.5", 6}, {"0", 0},   {"2", 0},     {"3", 0},     {"4", 0},        {"100", 0},
        {"-1", 0},  {"", 0},    {"abc", 0},   {"a9", 0},
        // far outside the int range: clamped, never wrapped round onto a set
        {"4294967305", 0},      {"-4294967295", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        auto screen = openExamples(QString::fromUtf8(c.code));
        const Expected want = setFor(c.set);
        // ok and imageArr are the screen's own lists. The labels and views checked next must agree
        // with them entry for entry.
        EXPECT_EQ(screen->ok, want.captions);
        EXPECT_EQ(screen->imageArr, want.pictures);

        const QList<Label *> labels = captions(*screen);
        const QList<ImageView *> views = pictures(*screen);
        ASSERT_EQ(labels.size(), want.captions.size());
        ASSERT_EQ(views.size(), want.pictures.size());
        for (int i = 0; i < labels.size(); ++i) {
            EXPECT_EQ(labels[i]->text(), want.captions[i]);
            EXPECT_EQ(views[i]->imageName(), want.pictures[i]) << "picture " << i;
        }
        // Returns to the base screen so that each case opens on the same stack.
        screen->back_main();
    }
}

TEST_F(ExamplePicViewTest, EveryExamplePictureShipsWithTheClient)
{
    // Walks every set the screen can pick, so any new picture name added to setFor must ship with
    // the client too.
    for (int code : {1, 5, 6, 7, 8, 9, 10, 99}) {
        for (const QString &name : setFor(code).pictures) {
            SCOPED_TRACE(name.toStdString());
            const QImage img = Images::named(name);
            ASSERT_FALSE(img.isNull());
            EXPECT_GT(img.height(), img.width()) << "a phone screenshot stands upright";
        }
    }
    // The picture screen's back button uses this image.
    EXPECT_FALSE(Images::named(QStringLiteral("icon_back_white")).isNull());
}

TEST_F(ExamplePicViewTest, ExamplesStandInSlotsOf660Points)
{
    auto screen = openExamples(QStringLiteral("1"));
    ScrollView *scroll = screen->scrollView;
    ASSERT_NE(scroll, nullptr);
    // 60 + 607 = 667, so the scroll area runs from below the 60-point top to the bottom of the 375
    // x 667 screen.
    EXPECT_EQ(ui::frame(scroll), QRectF(0, 60, 375, 607));
    EXPECT_EQ(ui::backgroundColor(scroll), ui::rgb(0.77, 0.91, 1.0));

    const QList<Label *> labels = captions(*screen);
    const QList<ImageView *> views = pictures(*screen);
    ASSERT_EQ(views.size(), 7);
    EXPECT_EQ(labels[1]->text(), QStringLiteral("入店截图(或货比其他家宝贝)"));
    for (int i = 0; i < 7; ++i) {
        // Slot i starts at 660 * i. Its caption sits 10 points down and its picture 45 points
        // down; the picture is 600 high, so it ends 645 points into the slot.
        EXPECT_EQ(ui::frame(labels[i]), QRectF(10, 660 * i + 10, 365, 20));
        EXPECT_EQ(ui::frame(views[i]), QRectF(5, 660 * i + 45, 365, 600));
    }
    // For the last slot, i = 6: 3960 + 10 = 3970 and 3960 + 45 + 600 = 4605.
    EXPECT_EQ(ui::frame(labels[6]).y(), 3970);
    EXPECT_EQ(ui::frame(views[6]).bottom(), 4605);
    // 700 points per example: 4,900 points to scroll through.
    EXPECT_EQ(scroll->contentView()->height(), 4900);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 4900 - scroll->viewport()->height());
    saveShot(QStringLiteral("example_pic_view_1"));
    // 3960 = 660 * 6, the top of the last slot.
    scroll->verticalScrollBar()->setValue(3960);
    saveShot(QStringLiteral("example_pic_view_1_end"));
}

TEST_F(ExamplePicViewTest, CodeWithoutExamplesLeavesAnEmptyArea)
{
    auto screen = openExamples(QStringLiteral("3"));
    ScrollView *scroll = screen->scrollView;
    ASSERT_NE(scroll, nullptr);
    // Code 3 falls to setFor's default, so no caption or picture widget is made at all.
    EXPECT_TRUE(scroll->contentView()->findChildren<QWidget *>().isEmpty());
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "nothing to scroll";
    // The top is there all the same, and its button leads back.
    auto *back = screen->view()->findChild<Button *>(QStringLiteral("back_main"));
    ASSERT_NE(back, nullptr);
    // The title keeps its leading space.
    EXPECT_EQ(back->title(), QStringLiteral(" 任务截图示例"));
    EXPECT_EQ(ui::frame(back), QRectF(30, 5, 160, 30));
    saveShot(QStringLiteral("example_pic_view_none"));
    back->tap();
    // Tapping back pops the example screen off the navigation stack.
    EXPECT_EQ(nav().topViewController().get(), &base());
}

TEST_F(ExamplePicViewTest, SetIsChosenOnceWhenTheViewLoads)
{
    auto screen = openExamples(QStringLiteral("10"));
    // Changing the code after the view has loaded must not rebuild the examples, so set 10's two
    // pictures stay.
    screen->Task_type = QStringLiteral("1");
    QCoreApplication::processEvents();
    EXPECT_EQ(pictures(*screen).size(), 2);
    EXPECT_EQ(screen->imageArr, setFor(10).pictures);
}

TEST_F(ExamplePicViewTest, FreeTrialCodesHideTheTabBarWhileShown)
{
    struct Case {
        const char *code;
        bool hides;
    };
    // The text decides, not its value: "09" shows the view set but leaves
    // the bar alone.
    const std::vector<Case> cases{{"9", true}, {"10", true}, {"09", false}, {"1", false},
                                  {"99", false}, {"10 ", false}};
    // Builds the tab host once, before the loop. Each case then starts with the bar shown, which
    // relies on the previous case's back_main having shown it again.
    host();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_FALSE(tabs().isTabBarHidden());
        auto screen = openExamples(QString::fromUtf8(c.code));
        EXPECT_EQ(tabs().isTabBarHidden(), c.hides);
        if (c.hides) {
            // The screen reaches down over the place of the hidden bar.
            EXPECT_EQ(tabs().contentView()->height(), 667);
            saveShot(QStringLiteral("example_pic_view_%1").arg(QString::fromUtf8(c.code)));
        }
        screen->back_main();
        EXPECT_FALSE(tabs().isTabBarHidden());
        EXPECT_EQ(tabs().contentView()->height(), 667 - TabBarController::kTabBarHeight);
    }
}

// The personal-information screen: the region and gender kept in
// Documents/data1.plist, loaded into the labels and rewritten whole by every
// answer to either alert.
#include "support/ScreenHost.h"

#include "platform/Controls.h"
#include "platform/PropertyList.h"
#include "wallet/User_View.h"

#include <QFile>

// No server is started: the screen reads and writes only the local file.
class PersonalInfoTest : public ScreenHost
{
protected:
    std::shared_ptr<User_View> open()
    {
        auto screen = push(std::make_shared<User_View>(), false);
        return screen;
    }
    // Path of the plist under the documents folder that both tests and the screen use.
    QString file() const { return documentFile(QStringLiteral("data1.plist")); }
    // Reads the file back as a dictionary so it can be compared whole with the expected keys.
    std::optional<QVariantMap> stored() const { return PropertyList::readDictionary(file()); }
    // An ASSERT inside this void helper returns only from the helper, so the calling test carries
    // on after a missing button.
    static void tap(User_View &screen, const char *name)
    {
        auto *b = screen.view()->findChild<Button *>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        b->tap();
    }
};

TEST_F(PersonalInfoTest, FirstVisitShowsUnsetValuesAndChoosingAGenderWritesBothKeys)
{
    auto screen = open();
    // With no file, both labels show the same placeholder text.
    EXPECT_EQ(screen->two_sroll_lab_02->text(), "修改");
    EXPECT_EQ(screen->three_sroll_lab_02->text(), "修改");
    // Opening the screen does not create the file.
    EXPECT_FALSE(QFile::exists(file())) << "the file is created by the first answer, not at start";
    EXPECT_TRUE(tabs().isTabBarHidden());

    // The avatar row does not react.
    auto *avatar = screen->view()->findChild<ImageView *>(QStringLiteral("avatar"));
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->imageName(), "iconfont_touxiang");
    // The avatar has no tap handler, so no alert appears.
    avatar->tap();
    EXPECT_FALSE(AlertView::topAlert());
    saveShot(QStringLiteral("user-view"));

    tap(*screen, "btn_sex_event");
    AlertView *alert = AlertView::topAlert();
    ASSERT_TRUE(alert);
    // The tag is what tells the gender alert apart from the region alert.
    EXPECT_EQ(alert->tag(), User_View::kSexAlertTag);
    EXPECT_EQ(alert->title(), "性别");
    EXPECT_EQ(alert->message(), "请您选择");
    EXPECT_EQ(alert->buttonTitles(), QStringList({"男", "女"}));
    // Button 1 picks the second choice. The label updates at once, and the file is written with
    // both keys, with A taken from the region label's current text.
    alert->tapButton(1);
    EXPECT_EQ(screen->three_sroll_lab_02->text(), "女");
    EXPECT_EQ(stored(), QVariantMap({{"A", "修改"}, {"B", "女"}}));

    tap(*screen, "btn_sex_event");
    AlertView::topAlert()->tapButton(0);
    // A second answer rewrites the whole file.
    EXPECT_EQ(stored(), QVariantMap({{"A", "修改"}, {"B", "男"}}));
}

TEST_F(PersonalInfoTest, RegionAlertAnswers)
{
    const struct {
        const char *title;
        QVariantMap before; // empty: no file
        QString typed;
        int button;
        QString label;
        QVariantMap after;
    } cases[] = {
        {"confirm a region", {}, "浙江", 1, "浙江", {{"A", "浙江"}, {"B", "修改"}}},
        {"confirm an empty input removes A", {{"A", "上海"}, {"B", "男"}}, "", 1, "", {{"B", "男"}}},
        {"cancel rewrites the file and drops further keys", {{"A", "上海"}, {"B", "女"}, {"C", "x"}}, "北京", 0,
         "上海", {{"A", "上海"}, {"B", "女"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        // Each case starts with the file removed, optionally seeded, and a new screen so the
        // labels are loaded from that file.
        QFile::remove(file());
        if (!c.before.isEmpty()) {
            ASSERT_TRUE(PropertyList::writeDictionary(file(), c.before));
        }
        auto screen = std::make_shared<User_View>();
        push(screen, false);

        tap(*screen, "btn_region_event");
        AlertView *alert = AlertView::topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->tag(), User_View::kRegionAlertTag);
        EXPECT_EQ(alert->title(), "地区");
        EXPECT_EQ(alert->message(), "请您选择");
        EXPECT_EQ(alert->buttonTitles(), QStringList({"取消", "确定"}));
        ASSERT_TRUE(screen->regionField);
        EXPECT_EQ(screen->regionField->placeholderText(), "请输入地区：如（ 浙江）");
        // The input field starts empty every time the alert opens.
        EXPECT_TRUE(screen->regionField->text().isEmpty());
        screen->regionField->typeText(c.typed);
        if (c.typed == QStringLiteral("浙江"))
            saveShot(QStringLiteral("user-view-region-alert"));
        // Button 1 confirms and button 0 cancels. Confirming empty text clears the label and drops
        // A. Cancelling keeps the loaded label but still rewrites the file, keeping only A and B.
        alert->tapButton(c.button);

        EXPECT_EQ(screen->two_sroll_lab_02->text(), c.label);
        EXPECT_EQ(stored(), c.after);
        nav().popViewController(false);
    }
}

// Keys other than A and B are ignored, and a missing key shows the placeholder. A plist that is
// not a dictionary, or a file that is not a plist, loads as if there were no file.
TEST_F(PersonalInfoTest, LoadingTheFile)
{
    const struct {
        const char *title;
        QByteArray content; // empty: no file
        QString region;
        QString sex;
    } cases[] = {
        {"both keys and a further one", PropertyList::toXml({{"A", "广东"}, {"B", "女"}, {"Z", "?"}}), "广东", "女"},
        {"only the gender", PropertyList::toXml({{"B", "男"}}), "修改", "男"},
        {"not a dictionary",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>A</string></array></plist>", "修改",
         "修改"},
        {"not a property list", "garbage", "修改", "修改"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        QFile f(file());
        // The raw bytes are written directly, so in the garbage case the file exists but cannot be
        // parsed.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        auto screen = std::make_shared<User_View>();
        push(screen, false);
        EXPECT_EQ(screen->two_sroll_lab_02->text(), c.region);
        EXPECT_EQ(screen->three_sroll_lab_02->text(), c.sex);
        nav().popViewController(false);
    }
}

TEST_F(PersonalInfoTest, ChoicesSurviveTheScreenAndItsViewRelease)
{
    auto screen = open();
    tap(*screen, "btn_region_event");
    screen->regionField->typeText(QStringLiteral("四川"));
    AlertView::topAlert()->tapButton(1);
    nav().popViewController(false);

    // The reopened screen reads the region written by the earlier confirm; the gender was never
    // answered and stays at the placeholder.
    auto again = open();
    EXPECT_EQ(again->two_sroll_lab_02->text(), "四川");
    EXPECT_EQ(again->three_sroll_lab_02->text(), "修改");

    // Covered by another screen, a memory warning releases the view; it is
    // built and loaded again when shown.
    push(std::make_shared<ViewController>(), false);
    // A memory warning releases the view of the covered screen; popping back rebuilds it and
    // reloads the labels from the file.
    Application::shared().memoryWarning();
    EXPECT_FALSE(again->isViewLoaded());
    nav().popViewController(false);
    EXPECT_EQ(again->two_sroll_lab_02->text(), "四川");

    auto *back = again->view()->findChild<Button *>(QStringLiteral("Btn_back"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title(), "返回");
    back->tap();
    // Back pops to the root, leaving one controller on the stack.
    EXPECT_EQ(nav().viewControllers().size(), 1u);
}

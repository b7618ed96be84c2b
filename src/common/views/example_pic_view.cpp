/*
 * Shows a mission kind's example screenshots. viewDidLoad builds both top bands and reads the kind
 * from Task_type with intValue. It copies that kind's captions and picture names from a fixed
 * table into ok and imageArr, then lays out one caption and one picture per entry in a scroll
 * view. The title in the bar pops the screen. For the texts "9" and "10", viewWillAppear hides the
 * holder's tab bar and viewWillDisappear shows it again, passing on whether hiding it grew the
 * content.
 */
#include "common/views/example_pic_view.h"

#include "common/views/TitleInsetButton.h"
#include "common/views/TopBar.h"
#include "platform/Controls.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/TabBarController.h"

#include <algorithm>
#include <climits>

namespace {

// One table row: the kind code, with captions and picture names at matching indexes.
struct ExampleSet {
    int code;
    QStringList captions;
    QStringList pictures;
};

const QList<ExampleSet> &exampleSets()
{
    // The same seven netflow screenshots recur in several sets.
    static const QStringList sevenCaptions{
        QStringLiteral("关键字截图"),   QStringLiteral("入店截图"),     QStringLiteral("宝贝底部截图"),
        QStringLiteral("收藏宝贝截图"), QStringLiteral("收藏店铺截图"), QStringLiteral("加购物车截图"),
        QStringLiteral("淘宝账号截图")};
    static const QStringList sevenPictures{
        QStringLiteral("im"),    QStringLiteral("rudian"),         QStringLiteral("low"),
        QStringLiteral("shoucangbaobei"), QStringLiteral("shoucangdianpu"), QStringLiteral("car"),
        QStringLiteral("tb_sample")};
    // The list is taken by value, so each call returns a changed copy and the shared seven-item
    // lists stay as they are.
    auto with = [](QStringList list, int index, const QString &value) {
        list[index] = value;
        return list;
    };
    static const QStringList plainCaptions =
        with(sevenCaptions, 1, QStringLiteral("入店截图(或货比其他家宝贝)"));
    static const QStringList groupBuy{QStringLiteral("入店截图"), QStringLiteral("拉到底截图"),
                                      QStringLiteral("开团提醒截图")};
    // Kinds 7 and 9 use the same lists. Kind 1 changes caption 1, kind 5 also changes picture 0,
    // and kind 6 changes caption 0 and picture 0. Any code not listed, such as 2, finds no set.
    static const QList<ExampleSet> sets{
        {1, plainCaptions, sevenPictures},
        {5, plainCaptions, with(sevenPictures, 0, QStringLiteral("hot"))},
        {6, with(sevenCaptions, 0, QStringLiteral("淘口令截图")), with(sevenPictures, 0, QStringLiteral("kouling"))},
        {7, sevenCaptions, sevenPictures},
        {8, groupBuy, groupBuy}, // the pictures bear the captions' own names
        {9, sevenCaptions, sevenPictures},
        {10,
         {QStringLiteral("收藏店铺截图"), QStringLiteral("五星好评截图")},
         {QStringLiteral("SkOrder"), QStringLiteral("SkPraise")}},
        {99,
         {QStringLiteral("领取优惠券截图"), QStringLiteral("收藏店铺截图"), QStringLiteral("淘宝账号截图")},
         {QStringLiteral("YHQ"), QStringLiteral("shoucangdianpu"), QStringLiteral("tb_sample")}},
    };
    return sets;
}

} // namespace

int example_pic_view::intValue(const QString &text)
{
    // Traced: "  -12ab" skips two blanks, reads the sign, stops at 'a' and gives -12. A bare "+"
    // or "abc" reads no digits and gives 0.
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // Clamping at INT_MAX + 1 keeps the 64-bit value from overflowing on long digit runs. It
        // still lets "-2147483648" come out as INT_MIN exactly, while "99999999999" gives INT_MAX.
        if (value > qint64(INT_MAX) + 1)
            value = qint64(INT_MAX) + 1; // keeps growing past the range: clamp
    }
    if (negative)
        return int(std::max(-value, qint64(INT_MIN)));
    return int(std::min(value, qint64(INT_MAX)));
}

void example_pic_view::viewDidLoad()
{
    Status_bar();
    Navigation_bar();
    QWidget *v = view();
    ui::setBackgroundColor(v, Qt::white);

    // Both lists are cleared first, so a kind without a set leaves them empty rather than keeping
    // an earlier set.
    imageArr.clear();
    ok.clear();
    const int code = intValue(Task_type);
    // The first set whose code matches wins. With no match, count below is 0 and the scroll view
    // has zero content height.
    for (const ExampleSet &set : exampleSets()) {
        if (set.code == code) {
            ok = set.captions;
            imageArr = set.pictures;
            break;
        }
    }

    const double W = v->width();
    const double H = v->height();
    scrollView = new ScrollView(v, 0, 60, W, H - 60);
    scrollView->setObjectName(QStringLiteral("examples"));
    scrollView->setBackgroundColor(ui::rgb(0.77, 0.91, 1.0));
    const int count = int(imageArr.size());
    // Each picture adds 700 to the content height. With 7 pictures the content is 4900 high, and
    // the last picture ends at 660 * 6 + 45 + 600 = 4605.
    scrollView->setContentSize(W, kContentPerExample * count);
    QWidget *content = scrollView->contentView();
    for (int i = 0; i < count; ++i) {
        // Slot i starts at 660 * i, with its caption 10 below that and its picture 45 below.
        auto *picture = new ImageView(content, 5, kSlotHeight * i + 45, W - 10, kPictureHeight,
                                      Images::named(imageArr[i]));
        picture->setObjectName(QStringLiteral("example%1").arg(i));
        picture->setCornerRadius(15);
        auto *caption = new Label(content, 10, kSlotHeight * i + 10, W - 10, 20,
                                  i < ok.size() ? ok[i] : QString());
        caption->setObjectName(QStringLiteral("caption%1").arg(i));
        caption->setTextColor(Qt::black);
    }
}

void example_pic_view::Status_bar()
{
    topbar::buildStatusBand(view());
}

void example_pic_view::Navigation_bar()
{
    QWidget *v = view();
    const double W = v->width();
    auto *bar = new ScrollView(v, 0, 20, W, 40);
    bar->setBackgroundColor(topbar::barBlue());
    bar->setShowsScrollIndicators(false);
    bar->setContentSize(W, 40);
    new ImageView(bar->contentView(), 2, 2, 35, 35, Images::named(QStringLiteral("icon_back_white")));
    auto *title = new TitleInsetButton(bar->contentView(), 30, 5, 160, 30, QStringLiteral(" 任务截图示例"));
    title->setObjectName(QStringLiteral("back_main"));
    title->setTitleAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setTitleColor(Qt::white);
    // The action holds only a weak pointer, so the button does not keep the screen alive. A tap
    // after the screen is gone does nothing.
    std::weak_ptr<ViewController> weak = weak_from_this();
    title->addAction([weak] {
        if (auto self = std::dynamic_pointer_cast<example_pic_view>(weak.lock()))
            self->back_main();
    });
}

void example_pic_view::back_main()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

// Compares the text itself, so "09" or " 9" never hides the tab bar even though intValue reads
// them as 9.
bool example_pic_view::holdsTabBar() const
{
    // The text itself decides, not its integer value: "09" is not "9".
    return Task_type == QLatin1String("9") || Task_type == QLatin1String("10");
}

void example_pic_view::viewWillAppear(bool)
{
    // Only these kinds touch the tab bar. m_grewContent records whether hiding the bar made the
    // content taller, so that showing the bar later undoes exactly that.
    if (!holdsTabBar())
        return;
    TabBarController *tabs = tabBarController();
    if (!tabs)
        return;
    // The screen reaches down over the place of the hidden bar.
    if (tabs->hideTabBarExtendingContent())
        m_grewContent = true;
}

void example_pic_view::viewWillDisappear(bool)
{
    if (!holdsTabBar())
        return;
    TabBarController *tabs = tabBarController();
    if (!tabs)
        return;
    // The flag is passed back and then reset, so the next appearance starts clean.
    tabs->showTabBarRestoringContent(m_grewContent);
    m_grewContent = false;
}

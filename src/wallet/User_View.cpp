/*
 * Builds the personal-information screen from fixed rows and keeps the region and gender label
 * texts in a property-list file in the documents folder. Ding_lan lays out the rows and, when the
 * file reads as a dictionary, REMIN copies its "A" and "B" entries into the labels. Tapping a row
 * opens an alert. alertView_clickedButtonAtIndex tells the two alerts apart by tag, updates the
 * matching label and then calls mk, which rewrites the whole file from both labels' current texts.
 */
#include "wallet/User_View.h"

#include "platform/AlertView.h"
#include "platform/Controls.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "common/DocumentFiles.h"
#include "platform/PropertyList.h"
#include "platform/TabBarController.h"
#include "common/views/BackTopBar.h"

namespace {

const QString kRegionKey = QStringLiteral("A");
const QString kSexKey = QStringLiteral("B");
// Both value labels start with this text. Because it is not empty, a label that was never chosen
// still writes it to the file on the next save.
const QString kUnset = QStringLiteral("修改");

// One white row: a caption at the left, a centred value label at the right
// and a transparent button over the whole row.
Label *buildValueRow(QWidget *view, double y, const QString &caption, const QString &buttonName,
                     std::function<void()> action)
{
    const double W = view->width();
    auto *box = new QWidget(view);
    ui::setFrame(box, 0, y, W, 40);
    ui::setBackgroundColor(box, Qt::white);
    auto *name = new Label(box, 15, 10, 30, 20, caption);
    name->setFont(ui::font(QStringLiteral("Helvetica"), 14));
    // The value label ends 15 points from the right edge: on a 375-wide view it spans 291 to 360.
    auto *value = new Label(box, W - 84, 10, 69, 20, kUnset);
    value->setFont(ui::font(QStringLiteral("Helvetica"), 14));
    value->setAlignment(Qt::AlignCenter);
    // The button is a child of view, not of box, and is created after it, so it lies on top of the
    // whole row and takes its taps.
    auto *button = new Button(view, 0, y, W, 40);
    button->setObjectName(buttonName);
    button->addAction(std::move(action));
    box->show();
    button->show();
    return value;
}

} // namespace

QString User_View::dataFile()
{
    // REMIN, Ding_lan and mk all get the path from here, so they read and write the same file.
    return DocumentFiles::path(DocumentFiles::data1());
}

void User_View::viewDidLoad()
{
    ui::setBackgroundColor(view(), ui::rgb(0.95, 0.95, 0.95));
    Ding_lan();
}

void User_View::Ding_lan()
{
    QWidget *v = view();
    const double W = v->width();

    // The blue band and bar; the "返回" button inside the bar runs Btn_back.
    topbar::buildBackTopBar(v, [this] { Btn_back(); });

    // The avatar row: a fixed picture, no reaction to taps.
    auto *avatarRow = new QWidget(v);
    avatarRow->setObjectName(QStringLiteral("avatarRow"));
    ui::setFrame(avatarRow, 0, 60, W, 60);
    ui::setBackgroundColor(avatarRow, Qt::white);
    auto *avatarCaption = new Label(avatarRow, 15, 23, 30, 20, QStringLiteral("头像"));
    avatarCaption->setFont(ui::font(QStringLiteral("Helvetica"), 14));
    auto *avatar = new ImageView(avatarRow, W - 70, 5, 50, 50, Images::named(QStringLiteral("iconfont_touxiang")));
    avatar->setObjectName(QStringLiteral("avatar"));
    avatarRow->show();

    two_sroll_lab_02 = buildValueRow(v, 130, QStringLiteral("地区"), QStringLiteral("btn_region_event"),
                                     [this] { btn_region_event(); });
    two_sroll_lab_02->setObjectName(QStringLiteral("two_sroll_lab_02"));

    // The half-point line sits at 170, right under the region row (130–170); the gender row starts
    // at 171.
    auto *line = new ImageView(v, 0, 170, W, 0.5, Images::named(QStringLiteral("横线")));
    line->show();

    three_sroll_lab_02 = buildValueRow(v, 171, QStringLiteral("性别"), QStringLiteral("btn_sex_event"),
                                       [this] { btn_sex_event(); });
    three_sroll_lab_02->setObjectName(QStringLiteral("three_sroll_lab_02"));

    // The file is read here only to decide whether to load it; REMIN then reads it again.
    if (PropertyList::readDictionary(dataFile()))
        REMIN();
}

void User_View::viewWillAppear(bool)
{
    if (TabBarController *tabs = tabBarController(); tabs && !tabs->isTabBarHidden())
        tabs->hideTabBarExtendingContent();
}

void User_View::REMIN()
{
    const std::optional<QVariantMap> dict = PropertyList::readDictionary(dataFile());
    if (!dict)
        return;
    // Keys other than "A" and "B" are ignored, and a key whose label is gone is skipped.
    for (auto it = dict->constBegin(); it != dict->constEnd(); ++it) {
        if (it.key() == kRegionKey && two_sroll_lab_02)
            two_sroll_lab_02->setText(it.value().toString());
        else if (it.key() == kSexKey && three_sroll_lab_02)
            three_sroll_lab_02->setText(it.value().toString());
    }
}

void User_View::mk()
{
    QVariantMap dict;
    const QString region = two_sroll_lab_02 ? two_sroll_lab_02->text() : QString();
    const QString sex = three_sroll_lab_02 ? three_sroll_lab_02->text() : QString();
    // An empty text leaves its key out. A region confirmed with an empty input therefore removes
    // "A" from the file.
    if (!region.isEmpty())
        dict.insert(kRegionKey, region);
    if (!sex.isEmpty())
        dict.insert(kSexKey, sex);
    // A failed write is not reported; the labels keep the member's choice.
    if (!PropertyList::writeDictionary(dataFile(), dict))
        qCWarning(lcWallet) << "could not write data1.plist";
}

void User_View::btn_region_event()
{
    auto self = sharedAs<User_View>();
    // Index 0 is the cancel button and 1 is "确定"; only index 1 copies the typed region into the
    // label.
    auto *alert = new AlertView(QStringLiteral("地区"), QStringLiteral("请您选择"), QStringLiteral("取消"),
                                {QStringLiteral("确定")},
                                [self](AlertView &a, int index) { self->alertView_clickedButtonAtIndex(a, index); });
    alert->setTag(kRegionAlertTag);
    alert->setTextInput(true);
    // If this field is destroyed, the QPointer turns null and the answer handler writes an empty
    // region.
    regionField = alert->textField();
    regionField->setPlaceholder(QStringLiteral("请输入地区：如（ 浙江）"));
    regionField->setAlignment(Qt::AlignCenter);
    regionField->setObjectName(QStringLiteral("regionField"));
    alert->present();
}

void User_View::btn_sex_event()
{
    auto self = sharedAs<User_View>();
    // "男" takes index 0 and "女" index 1, the mapping the answer handler applies.
    AlertView::show(QStringLiteral("性别"), QStringLiteral("请您选择"), QStringLiteral("男"), {QStringLiteral("女")},
                    [self](AlertView &a, int index) { self->alertView_clickedButtonAtIndex(a, index); },
                    kSexAlertTag);
}

void User_View::alertView_clickedButtonAtIndex(AlertView &alert, int buttonIndex)
{
    // Any other index leaves the gender label unchanged.
    if (alert.tag() == kSexAlertTag) {
        if (three_sroll_lab_02 && (buttonIndex == 0 || buttonIndex == 1))
            three_sroll_lab_02->setText(buttonIndex == 0 ? QStringLiteral("男") : QStringLiteral("女"));
    } else if (alert.tag() == kRegionAlertTag && buttonIndex == 1) {
        if (two_sroll_lab_02)
            two_sroll_lab_02->setText(regionField ? regionField->text() : QString());
    }
    // mk runs for every answer, cancels included, so even a cancelled region alert rewrites the
    // file from the labels' current texts.
    mk();
}

void User_View::Btn_back()
{
    // Without a navigation controller the tap does nothing.
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

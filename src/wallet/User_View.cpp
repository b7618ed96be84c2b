#include "wallet/User_View.h"

#include "common/TopBar.h"
#include "platform/AlertView.h"
#include "platform/Controls.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/TabBarController.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

const QString kRegionKey = QStringLiteral("A");
const QString kSexKey = QStringLiteral("B");
const QString kUnset = QStringLiteral("修改");

// An alert with one plain text input between its message and its buttons.
// It stays an AlertView (same list of alerts on screen, same delegate call);
// only its box is taller, to make room for the field.
class InputAlertView : public AlertView
{
public:
    InputAlertView(const QString &title, const QString &message, const QString &cancel,
                   const QStringList &others, Callback delegate)
        : AlertView(title, message, cancel, others, std::move(delegate))
    {
        m_field = new TextField(this);
        m_field->setBorderStyle(TextField::Border::RoundedRect);
        m_field->setBackgroundColor(Qt::white);
        m_field->setObjectName(QStringLiteral("alertTextField"));
    }
    TextField *field() const { return m_field; }

protected:
    static constexpr int kBoxWidth = 270;
    static constexpr int kButtonHeight = 44;
    static constexpr int kFieldHeight = 30;

    QFont titleFont() const
    {
        QFont f = font();
        f.setPixelSize(17);
        f.setBold(true);
        return f;
    }
    QFont messageFont() const
    {
        QFont f = font();
        f.setPixelSize(13);
        return f;
    }
    int textHeight(const QFont &f, const QString &text) const
    {
        return QFontMetrics(f).boundingRect(QRect(0, 0, kBoxWidth - 32, 1000), Qt::TextWordWrap, text).height();
    }
    int fieldTop() const
    {
        int y = 20;
        if (!m_title.isEmpty())
            y += textHeight(titleFont(), m_title) + 6;
        if (!message().isEmpty())
            y += textHeight(messageFont(), message()) + 4;
        return y + 8;
    }
    QRect box() const
    {
        const int rows = m_buttons.size() == 2 ? 1 : int(m_buttons.size());
        const int h = fieldTop() + kFieldHeight + 16 + rows * kButtonHeight;
        return QRect((width() - kBoxWidth) / 2, (height() - h) / 2, kBoxWidth, h);
    }
    QRect buttonRect(int index) const override
    {
        const QRect b = box();
        if (m_buttons.size() == 2) {
            const int w = b.width() / 2;
            return QRect(b.left() + index * w, b.bottom() - kButtonHeight + 1, w, kButtonHeight);
        }
        const int top = b.bottom() + 1 - int(m_buttons.size()) * kButtonHeight;
        return QRect(b.left(), top + index * kButtonHeight, b.width(), kButtonHeight);
    }
    void resizeEvent(QResizeEvent *e) override
    {
        AlertView::resizeEvent(e);
        const QRect b = box();
        m_field->setGeometry(b.left() + 16, b.top() + fieldTop(), b.width() - 32, kFieldHeight);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), QColor(0, 0, 0, 100));
        const QRect b = box();
        QPainterPath path;
        path.addRoundedRect(QRectF(b), 12, 12);
        p.fillPath(path, QColor(248, 248, 248));
        int y = b.top() + 20;
        const int textW = b.width() - 32;
        p.setPen(Qt::black);
        if (!m_title.isEmpty()) {
            p.setFont(titleFont());
            const int h = textHeight(titleFont(), m_title);
            p.drawText(QRect(b.left() + 16, y, textW, h), Qt::AlignHCenter | Qt::TextWordWrap, m_title);
            y += h + 6;
        }
        if (!message().isEmpty()) {
            p.setFont(messageFont());
            const int h = textHeight(messageFont(), message());
            p.drawText(QRect(b.left() + 16, y, textW, h), Qt::AlignHCenter | Qt::TextWordWrap, message());
        }
        QFont bf = font();
        bf.setPixelSize(17);
        for (int i = 0; i < m_buttons.size(); ++i) {
            const QRect r = buttonRect(i);
            p.setPen(QColor(200, 200, 200));
            p.drawLine(r.topLeft(), r.topRight());
            if (m_buttons.size() == 2 && i == 1)
                p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(QColor(0, 122, 255));
            QFont f = bf;
            f.setBold(i == 0 && m_buttons.size() > 1);
            p.setFont(f);
            p.drawText(r, Qt::AlignCenter, m_buttons[i]);
        }
    }

private:
    TextField *m_field;
};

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
    auto *value = new Label(box, W - 84, 10, 69, 20, kUnset);
    value->setFont(ui::font(QStringLiteral("Helvetica"), 14));
    value->setAlignment(Qt::AlignCenter);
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
    return Paths::documentFile(QStringLiteral("data1.plist"));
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
    topbar::buildTopBar(v, QStringLiteral("返回"), [this] { Btn_back(); },
                        {.barObjectName = QStringLiteral("Navigation_bar"),
                         .titleFrame = {5, 0, 100, 40},
                         .tapAreaFrame = {}});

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

    auto *line = new ImageView(v, 0, 170, W, 0.5, Images::named(QStringLiteral("横线")));
    line->show();

    three_sroll_lab_02 = buildValueRow(v, 171, QStringLiteral("性别"), QStringLiteral("btn_sex_event"),
                                       [this] { btn_sex_event(); });
    three_sroll_lab_02->setObjectName(QStringLiteral("three_sroll_lab_02"));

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
    auto *alert = new InputAlertView(QStringLiteral("地区"), QStringLiteral("请您选择"), QStringLiteral("取消"),
                                     {QStringLiteral("确定")},
                                     [self](AlertView &a, int index) { self->alertView_clickedButtonAtIndex(a, index); });
    alert->setTag(kRegionAlertTag);
    regionField = alert->field();
    regionField->setPlaceholder(QStringLiteral("请输入地区：如（ 浙江）"));
    regionField->setAlignment(Qt::AlignCenter);
    regionField->setObjectName(QStringLiteral("regionField"));
    alert->present();
}

void User_View::btn_sex_event()
{
    auto self = sharedAs<User_View>();
    AlertView::show(QStringLiteral("性别"), QStringLiteral("请您选择"), QStringLiteral("男"), {QStringLiteral("女")},
                    [self](AlertView &a, int index) { self->alertView_clickedButtonAtIndex(a, index); },
                    kSexAlertTag);
}

void User_View::alertView_clickedButtonAtIndex(AlertView &alert, int buttonIndex)
{
    if (alert.tag() == kSexAlertTag) {
        if (three_sroll_lab_02 && (buttonIndex == 0 || buttonIndex == 1))
            three_sroll_lab_02->setText(buttonIndex == 0 ? QStringLiteral("男") : QStringLiteral("女"));
    } else if (alert.tag() == kRegionAlertTag && buttonIndex == 1) {
        if (two_sroll_lab_02)
            two_sroll_lab_02->setText(regionField ? regionField->text() : QString());
    }
    mk();
}

void User_View::Btn_back()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

#pragma once
// The home tab ("主页"): a dark header with the member's mobile number, the
// wallet balance and today's, this week's and this month's income; a row of
// three buttons (contact, daily check-in, share); the table of the three
// mission kinds with pull-to-refresh; and the floating "我是商家" button.
//
// It loads the balance, the income figures, the invite code and runs the
// version check when its view loads; it observes "tongzhi" (new balance
// from the withdrawal screen) and "main_View" (the member tapped "主页"),
// and posts "first_to_allmoney" after each balance reply.
#include "common/road/ScreenRequest.h"
#include "common/road/VersionCheck.h"
#include "platform/TableView.h"
#include "platform/ViewController.h"

#include <QDateTime>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class AlertView;
struct HttpError;
class QJsonValue;
class Button;
class ImageView;
class Label;
class RefreshHeader;
class ScrollView;
class TableView;

class HWHomeViewController : public ViewController
{
    Q_OBJECT
public:
    // Tags of the alerts this screen answers in alertView_clickedButtonAtIndex.
    static constexpr int kForcedUpdateTag = 2916310;
    static constexpr int kOptionalUpdateTag = 2916311;
    static constexpr int kNoDefaultAccountTag = 2916312;
    // Delay of the pull-to-refresh operation.
    static constexpr int kRefreshDelayMs = 2000;
    // The check-in pop-up's size, and on a screen exactly 320 points wide.
    static constexpr QSize kPopupSize{300, 375};
    static constexpr QSize kSmallPopupSize{200, 250};
    // The bonus appears over this time after a tap on the pop-up.
    static constexpr int kBonusRevealMs = 1000;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // Builders.
    void head_view();
    void mid_view();
    void ying_Yong();
    void setupHeader();

    // Requests.
    void qingQiu();
    void caiwu();
    void caiwu01();
    void invitationCode();
    void checkUpdate();
    void checkUpdate_two();
    void getDefault();
    // Reloads the balance after a tap on the check-in pop-up.
    void zong_jin_e();

    // Display steps.
    void FIRST_POST_YYY();
    void re_post();
    void re_post_001();
    void re_post_002();

    // The pull-to-refresh operation (also the automatic first refresh).
    void refreshOperation();

    // Button actions.
    void btn_user();
    void tixian();
    void Integral_task();
    void showAction();
    void commonShare();
    void SJbtn();

    // The daily check-in's pop-up and its tap.
    void qiandao();
    void handleSingleTapFrom();

    // New balance from the withdrawal screen.
    void tongzhi(const QVariantMap &userInfo);

    // The alert delegate shared by every alert of this screen.
    void alertView_clickedButtonAtIndex(AlertView &alert, int buttonIndex);

    // Mission-kind table.
    QWidget *cellForRow(IndexPath path);
    void didSelectRow(IndexPath path);

    // The weekday name ("周日" ... "周六") of a moment in the "Asia/Shanghai"
    // time zone, and a moment as "yyyy-MM-dd" in that zone.
    static QString weekdayStringFromDate(const QDateTime &date);
    static QString timeWithTimeIntervalString(const QDateTime &date);

    // Screen state.
    QPointer<ScrollView> mm;
    QPointer<TableView> aa;
    QPointer<Label> all_Money;
    QPointer<Label> mobile_lab;
    QPointer<Label> taday_lab;
    QPointer<Label> Qi_Day_lab;
    QPointer<Label> MM_lab;
    QPointer<Button> merchantButton;
    QPointer<RefreshHeader> header;
    // The check-in pop-up: its content view and picture (owned by the
    // content presenter while shown).
    QPointer<QWidget> contentView;
    QPointer<ImageView> one_image;

    // The balance in fen; none until one has been loaded or received.
    std::optional<qint64> balanceFen;
    // The balance as shown, yuan with two decimals; null while none is known.
    QString allmoney() const;
    QString mobile;
    QString taday_Date_str;
    QString taday_money_str;
    QString Qi_Day_money_str;
    QString MM_money_str;
    QStringList image_arr;
    QString InvitationCode; // null until the profile request has been sent
    QString InvitationUrl;
    QString Sign_Money; // the check-in bonus in yuan, two decimals
    QString New_Down_Url;

private:
    void onVersionReply(VersionCheck::HomeVariant variant, const QString &local, const ReplyEnvelope &reply);
    void pushUserView();
    void presentBuyerShow();
    void presentFreeTrial();

    bool m_autoRefreshPending = false;
    // The netflow row's default-account question.
    InFlight m_defaultQuestion;
    // The check-in request.
    InFlight m_checkIn;
};

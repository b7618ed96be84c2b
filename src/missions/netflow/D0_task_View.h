#pragma once
// The netflow execution screen: the member carries out one taken mission.
//
// How a screen opens it:
//     auto screen = std::make_shared<D0_task_View>();
//     screen->task_id = id;            // the mission's id, as exact decimal text
//     screen->tbAccountName = name;    // the Taobao account shown in the account row (may be empty)
//     screen->notice_AB = "B";         // "B" from the available list, "A" from the member's missions
//     navigationController()->pushViewController(screen, true);
// Leaving a screen opened with "A" posts "tongzhi_task_A".
//
// When its view loads the screen asks viewTakenMission for the mission and
// builds, from the reply: the item header (types "1", "5", "8" and unknown
// ones), the seven step rows, the type line with the example button, one
// screenshot slot per required step, the account row and the submit bar.
// Each picture picked for a slot is uploaded at once (signature from the
// task server, then a hand-built multipart form to the cloud storage); the
// submission posts the stored addresses. The top bar leaves the screen or
// cancels the mission. One-time tips come from Documents/new.plist and
// Documents/hot.plist.
//
// A memory warning while the screen is covered releases its view; the
// addresses and pictures of the screenshots already uploaded are kept and
// come back in their slots when the view is built again.
//
// The screen is written in three files: D0_task_View.cpp (load, build,
// rows, memory), D0_task_ViewSlots.cpp (slots, upload, submission) and
// D0_task_ViewBars.cpp (top bar, tips, the Taobao hand-off, cancelling,
// leaving, the alert handler).
#include "platform/ViewController.h"

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class AlertView;
class Button;
class Hud;
class ImagePicker;
class Label;
class ScrollView;
class TableView;
struct HttpError;
struct IndexPath;
struct UrlResponse;

class D0_task_View : public ViewController
{
    Q_OBJECT
public:
    // Alert tags of the screen.
    static constexpr int kSubmitTag = 2016231;
    static constexpr int kCancelTag = 2016937;
    static constexpr int kTaoPasswordTag = 2016459;
    static constexpr int kTaoLinkTag = 2016460;
    static constexpr int kSlotTag = 20190;
    // Slot buttons carry 110 + the slot index.
    static constexpr int kSlotTagBase = 110;

    D0_task_View();
    ~D0_task_View() override;

    // Set by the opening screen before the push.
    QString task_id;
    QString tbAccountName;
    QString notice_AB;

    // The address that marks an empty slot: the product's web address. It
    // is never sent.
    static QString placeholderAddress();

    void viewDidLoad() override;
    // The tab bar gives its place to the submit bar while the screen shows.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Load and build.
    void qingQiu_data();
    void main_viewuu();
    void pic_View();

    // Top bar, tips, leaving and cancelling.
    void Status_bar();
    void Navigation_bar();
    void New_me();
    void qiandao();
    void hot();
    void back_main();
    void To_stop();
    void cancelGo();
    void submit_btn_event();
    void showAlert(const QString &text);
    void alertView_clickedButtonAtIndex(AlertView &alert, int buttonIndex);

    // Slots.
    void pBnt(Button *button);
    void example_pic_event();
    void presentPicker();
    void didFinishPickingImage(ImagePicker &picker, const QImage &image);

    // Upload and submission.
    void postLogin();
    void mm123_num();
    void yibuupload(const QString &fieldName, const QString &fileName, const QString &mimeType,
                    const QByteArray &data, const QList<QPair<QString, QString>> &parmas);
    void updataWindows();
    void send_pic();

    // The fields of the taken mission that its type needs.
    QJsonObject model_view_dic;
    QString Task_Curr_type;
    QString board_str;

    // Slots: names, addresses, the slot button tapped last, the picture
    // picked last.
    QStringList Task_type;
    QStringList PicUrlNew;
    QPointer<Button> nnn_bnt;
    QImage tempPic;

    // Upload state.
    QString str1; // policy
    QString str2; // signature
    QByteArray receivedata;
    QString info_tip_str;
    // The full-quality JPEG of tempPic, encoded on a worker while the
    // signature request is in flight; the upload goes once both are in.
    struct PendingJpeg {
        std::optional<QByteArray> data;
        bool signatureIn = false;
    };
    std::shared_ptr<PendingJpeg> m_pendingJpeg;

    // Views.
    QPointer<Hud> hud;
    QPointer<ScrollView> main_view;
    QPointer<TableView> leftTableView;
    QPointer<TableView> rightTableView;
    QPointer<TableView> midTableView;
    QPointer<Label> typeLine;
    QPointer<Button> exampleButton;
    QPointer<Button> submitButton;
    std::vector<QPointer<Button>> slotButtons;
    QPointer<QWidget> aview;
    QPointer<Label> lable;

protected:
    void viewDidUnload() override;

private:
    QWidget *cellForRow(TableView *table, const IndexPath &path);
    void fillHeader(QWidget *cell);
    void fillStep(QWidget *cell, int row);
    void didSelectRow(TableView *table, const IndexPath &path);
    void openTaobao();
    void removeHud();
    void showSlotPicture(int slot, const QImage &image);
    void signatureFailed(const QString &why);
    void storageReplyComplete();
    void storageFailed(const HttpError &error);
    bool slotIsEmpty(int slot) const;

    int m_loads = 0; // mission loads sent by this screen
    bool m_hidTabBar = false;
    bool m_tabContentGrew = false;
    // The slot whose upload runs or ran last.
    int m_uploadSlot = -1;
    // Pictures shown on the slot buttons, by slot; kept over a released view.
    std::vector<QImage> m_slotPictures;
    // Uploaded addresses and the slot names they belong to, saved when a
    // memory warning releases the view.
    QStringList m_keptSlots;
    QStringList m_keptAddresses;
};

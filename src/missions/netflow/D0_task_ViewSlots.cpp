// The execution screen's screenshot slots (the grid, a tap on a slot, the
// picker, the examples), the upload of a picked screenshot and the
// submission of the stored addresses.
#include "missions/netflow/D0_task_View.h"

#include "common/road/ReplyEnvelope.h"
#include "common/road/ScreenRequest.h"
#include "common/views/example_pic_view.h"
#include "missions/netflow/D0_task_ViewParts.h"
#include "missions/netflow/NetflowMission.h"
#include "missions/netflow/NetflowUpload.h"
#include "platform/AlertView.h"
#include "platform/Application.h"
#include "platform/Background.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/HttpClient.h"
#include "platform/Hud.h"
#include "platform/ImageLoader.h"
#include "platform/ImagePicker.h"
#include "platform/Images.h"
#include "platform/JpegEncoder.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/Settings.h"
#include "platform/UrlConnection.h"

#include <QJsonDocument>

using d0task::boldFont;
using d0task::isOneOf;
using d0task::text;

namespace {

// How long a tip box from updataWindows stays up.
constexpr qint64 kTipBoxMs = 2000;

// A non-empty text value, or nothing.
QString requiredText(const QJsonObject &object, const QString &key)
{
    // A missing, null, numeric or other non-string value all come back empty, so callers only test
    // for empty. For example, {"url": 5} gives "".
    const QJsonValue v = object.value(key);
    return v.isString() ? v.toString() : QString();
}

} // namespace

// ---------------------------------------------------------------------------
// Slots

void D0_task_View::pic_View()
{
    // The block's vertical shift d is -80 for types "6", "7" and "9", +35 for "1" and "5", and 0
    // for every other type. The type line sits at 322 + d, the example button at 350 + d, and the
    // first row of slots at 400 + d.
    QWidget *content = main_view->contentView();
    const double W = view()->width();
    double d = 0;
    if (isOneOf(Task_Curr_type, {"6", "7", "9"}))
        d = -80;
    else if (isOneOf(Task_Curr_type, {"1", "5"}))
        d = 35;

    typeLine = new Label(content, 10, 322 + d, W, 40,
                         netflow::typeLine(Task_Curr_type, text(model_view_dic, "viewTypeStr")));
    typeLine->setObjectName(QStringLiteral("typeLine"));
    typeLine->setFont(ui::font(QStringLiteral("Helvetica"), 14));
    typeLine->setNumberOfLines(0);

    exampleButton = new Button(content, W - 120, 350 + d, 100, 40, QStringLiteral("任务截图示例"));
    exampleButton->setObjectName(QStringLiteral("example_pic_event"));
    exampleButton->setTitleColor(Qt::red);
    exampleButton->setFont(boldFont(QStringLiteral("Helvetica"), 14));
    exampleButton->addAction([this] { example_pic_event(); });

    // This runs again each time the view is rebuilt after a release, so the old button pointers
    // are dropped first.
    slotButtons.clear();
    for (int i = 0; i < Task_type.size(); ++i) {
        // Four slots go in each row. For example, i = 5 gives r = 1 and k = 1. With W = 375 the
        // button then sits at x = 175/5·2 + 50 = 120, y = 520 + d, and its name at x = 55/5·2 + 80
        // = 102, y = 570 + d.
        const int r = i < 4 ? 0 : i < 8 ? 1 : 2;
        const int k = i - 4 * r;
        auto *button = new Button(content, (W - 200) / 5 * (k + 1) + 50 * k, 400 + 120 * r + d, 50, 50);
        button->setObjectName(QStringLiteral("slot_%1").arg(i));
        // The tag (110 + slot) is how pBnt, postLogin and the alert handler find the slot from a
        // button.
        ui::setTag(button, kSlotTagBase + i);
        button->setBackgroundImage(Images::named(QStringLiteral("添加2")));
        button->addAction([this, button] { pBnt(button); });
        // A picture kept from before a view release comes back on its rebuilt button.
        if (size_t(i) < m_slotPictures.size() && !m_slotPictures[size_t(i)].isNull())
            button->setImage(m_slotPictures[size_t(i)]);
        slotButtons.push_back(button);

        auto *name = new Label(content, (W - 320) / 5 * (k + 1) + 80 * k, 450 + 120 * r + d, 80, 30, Task_type[i]);
        name->setObjectName(QStringLiteral("slot_name_%1").arg(i));
        name->setAlignment(Qt::AlignCenter);
        name->setNumberOfLines(0);
        name->setFont(ui::font(QStringLiteral("Helvetica"), 13));
    }
}

// A slot outside PicUrlNew counts as empty, so tapping it goes straight to the picker rather than
// the preview/replace alert.
bool D0_task_View::slotIsEmpty(int slot) const
{
    return slot < 0 || slot >= PicUrlNew.size() || PicUrlNew[slot] == placeholderAddress();
}

// The tapped button is remembered so that the slot alert and the next upload know which slot they
// act on.
void D0_task_View::pBnt(Button *button)
{
    nnn_bnt = button;
    const int slot = ui::tag(button) - kSlotTagBase;
    if (slotIsEmpty(slot)) {
        if (!ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::PhotoLibrary)) {
            AlertView::show(QStringLiteral("error"), QStringLiteral("no"), QStringLiteral("OK"));
            return;
        }
        presentPicker();
        return;
    }
    auto self = sharedAs<D0_task_View>();
    AlertView::show(
        QString(), QString(), QStringLiteral("返回"), {QStringLiteral("预览图片"), QStringLiteral("更换图片")},
        [self](AlertView &alert, int index) { self->alertView_clickedButtonAtIndex(alert, index); }, kSlotTag);
}

void D0_task_View::presentPicker()
{
    // The picker's callback holds the screen through a shared pointer while the picker is up.
    auto picker = std::make_shared<ImagePicker>();
    picker->setSourceType(ImagePicker::SourceType::PhotoLibrary);
    auto self = sharedAs<D0_task_View>();
    picker->didFinishPickingImage = [self](ImagePicker &p, const QImage &image) {
        self->didFinishPickingImage(p, image);
    };
    // A cancelled pick changes nothing.
    picker->didCancel = [](ImagePicker &p) { p.dismissViewController(true); };
    presentViewController(picker, true);
}

// The status bar style is set back to light content, and the upload starts straight away with this
// picture.
void D0_task_View::didFinishPickingImage(ImagePicker &picker, const QImage &image)
{
    tempPic = image;
    picker.dismissViewController(true);
    Application::shared().setStatusBarStyle(StatusBarStyle::LightContent);
    postLogin();
}

void D0_task_View::example_pic_event()
{
    auto examples = std::make_shared<example_pic_view>();
    // Type "9" shows the examples stored under "99"; every other type uses its own code.
    examples->Task_type = Task_Curr_type == QLatin1String("9") ? QStringLiteral("99") : Task_Curr_type;
    if (auto *nav = navigationController())
        nav->pushViewController(examples, true);
}

// The picture is stored by slot even when no button is there, so a view rebuilt later still shows
// it.
void D0_task_View::showSlotPicture(int slot, const QImage &image)
{
    if (slot < 0)
        return;
    if (size_t(slot) >= m_slotPictures.size())
        m_slotPictures.resize(size_t(slot) + 1);
    m_slotPictures[size_t(slot)] = image;
    if (size_t(slot) < slotButtons.size() && slotButtons[size_t(slot)])
        slotButtons[size_t(slot)]->setImage(image);
}

// ---------------------------------------------------------------------------
// Upload

void D0_task_View::postLogin()
{
    // The slot is fixed when the upload starts. A later tap on another slot changes nnn_bnt but
    // not where this upload's address goes.
    m_uploadSlot = nnn_bnt ? ui::tag(nnn_bnt) - kSlotTagBase : -1;
    removeHud();
    hud = Hud::showHUDAddedTo(view(), true);
    auto self = sharedAs<D0_task_View>();
    // The encode on a worker and the signature request race. Whichever finishes second calls
    // mm123_num. A new pick replaces m_pendingJpeg, so the results of an older pick fail the
    // identity check and are dropped. The worker only holds a weak pointer, so it does not keep a
    // closed screen alive.
    auto pending = std::make_shared<PendingJpeg>();
    m_pendingJpeg = pending;
    std::weak_ptr<D0_task_View> weak = self;
    Background::run<QByteArray>([image = tempPic] { return JpegEncoder::encode(image, 1.0); },
                                [weak, pending](QByteArray data) {
                                    pending->data = std::move(data);
                                    auto screen = weak.lock();
                                    if (screen && pending->signatureIn && screen->m_pendingJpeg == pending)
                                        screen->mm123_num();
                                });
    ScreenRequest(Endpoint::CommonController_saveFileSignature)
        .freshClient()
        .from(self)
        .onReply([self, pending](const ReplyEnvelope &reply) {
            const QString policy = requiredText(reply.object(), QStringLiteral("policy"));
            const QString signature = requiredText(reply.object(), QStringLiteral("signature"));
            // The storage refuses a form without both; nothing is sent.
            if (policy.isEmpty() || signature.isEmpty()) {
                self->signatureFailed(QStringLiteral("signature reply without policy or signature"));
                return;
            }
            self->str1 = policy;
            self->str2 = signature;
            // The flag is set before the data check, so if the encode is still running, its
            // callback sees the flag and starts the upload itself.
            pending->signatureIn = true;
            if (pending->data && self->m_pendingJpeg == pending)
                self->mm123_num();
        })
        .onFailure([self](const HttpError &error) { self->signatureFailed(error.description()); })
        .send();
}

void D0_task_View::signatureFailed(const QString &why)
{
    qCWarning(lcMissions).noquote() << "signature failed:" << why;
    removeHud();
    AlertView::show(QStringLiteral("提交失败"), QStringLiteral("请重新提交"), QStringLiteral("确定"));
}

void D0_task_View::mm123_num()
{
    // If no encoded bytes are waiting, the picture is encoded here instead. The reset makes any
    // late worker or reply callback for this pick fail its identity check.
    const QByteArray data = m_pendingJpeg && m_pendingJpeg->data ? *m_pendingJpeg->data
                                                                  : JpegEncoder::encode(tempPic, 1.0);
    m_pendingJpeg.reset();
    // The same timestamp is both the form's filename field and the file part's name, with ".png"
    // added.
    const QString stamp = NetflowUpload::timestamp(Clock::instance().now());
    const QList<QPair<QString, QString>> fields{
        {QStringLiteral("filename"), stamp},
        {QStringLiteral("policy"), str1},
        {QStringLiteral("signature"), str2},
    };
    yibuupload(QStringLiteral("file"), stamp + QStringLiteral(".png"), QStringLiteral("image/png"), data, fields);
}

void D0_task_View::yibuupload(const QString &fieldName, const QString &fileName, const QString &mimeType,
                              const QByteArray &data, const QList<QPair<QString, QString>> &parmas)
{
    // The body buffer is emptied for this connection. didReceiveResponse empties it again on each
    // response head.
    const NetflowUpload::Form form = NetflowUpload::build(fieldName, fileName, mimeType, data, parmas);
    receivedata.clear();
    auto self = sharedAs<D0_task_View>();
    UrlConnection::Delegate delegate;
    delegate.didReceiveResponse = [self](const UrlResponse &response) {
        // Only the body after the last response head counts.
        self->receivedata.clear();
        if (!response.headers.isEmpty())
            qCDebug(lcMissions) << "storage response" << response.status << response.headers;
    };
    delegate.didReceiveData = [self](const QByteArray &piece) { self->receivedata += piece; };
    delegate.didFinishLoading = [self] { self->storageReplyComplete(); };
    delegate.didFailWithError = [self](const HttpError &error) { self->storageFailed(error); };
    // When no connection can be made, only the HUD goes; no alert is shown.
    if (!UrlConnection::connectionWithRequest(NetflowUpload::request(Settings::storageUploadUrl(), form),
                                              std::move(delegate)))
        removeHud();
}

// The storage reply counts as a success only when its message is "ok" and it carries a text url.
// Anything else gets the brief tip box rather than an alert, and the slot keeps what it had.
void D0_task_View::storageReplyComplete()
{
    removeHud();
    const QJsonObject object = QJsonDocument::fromJson(receivedata).object();
    const QString url = requiredText(object, QStringLiteral("url"));
    if (Json::text(object.value(QStringLiteral("message"))) != QLatin1String("ok") || url.isEmpty()) {
        qCWarning(lcMissions) << "storage did not store the screenshot";
        info_tip_str = QStringLiteral("图片上传失败，重新上传");
        updataWindows();
        return;
    }
    // The slot saved by postLogin is used, not the button tapped last.
    const int slot = m_uploadSlot;
    const QString address = NetflowUpload::publicAddress(url);
    if (slot >= 0 && slot < PicUrlNew.size())
        PicUrlNew[slot] = address;
    else if (slot >= 0 && slot < m_keptAddresses.size())
        m_keptAddresses[slot] = address; // the view was released meanwhile
    auto self = sharedAs<D0_task_View>();
    // The slot shows the copy the storage serves; none when it cannot be read.
    ImageLoader::shared().load(address, [self, slot](const QImage &image) { self->showSlotPicture(slot, image); });
}

void D0_task_View::storageFailed(const HttpError &error)
{
    qCWarning(lcMissions).noquote() << "upload failed:" << error.description();
    removeHud();
    AlertView::show(QStringLiteral("上传失败"), QStringLiteral("请重新选择图片"), QStringLiteral("确定"));
}

// The box sits 120 points above the bottom, inset 40 points on each side. aview and lable point to
// the newest box only. Every box has its own timer, and the QPointer guard skips a box that is
// already gone.
void D0_task_View::updataWindows()
{
    QWidget *v = view();
    const double W = v->width();
    const double H = v->height();
    auto *box = new QWidget(v);
    box->setObjectName(QStringLiteral("tip_box"));
    ui::setFrame(box, 40, H - 120, W - 80, 40);
    ui::setBackgroundColor(box, Qt::black);
    ui::setCornerRadius(box, 8);
    auto *label = new Label(box, 0, 0, W - 80, 40, info_tip_str);
    label->setBackgroundColor(ui::rgb(0.75, 0.75, 0.75));
    label->setTextColor(Qt::white);
    label->setAlignment(Qt::AlignCenter);
    label->setNumberOfLines(0);
    box->show();
    box->raise();
    aview = box;
    lable = label;
    // Each box goes 2 s after it was shown.
    QPointer<QWidget> guard(box);
    // Passing the box as the timer's context ties the timer to the box, so destroying the box with
    // its view cancels the timer.
    Clock::singleShot(
        kTipBoxMs,
        [guard] {
            if (guard)
                ui::removeFromSuperview(guard);
        },
        box);
}

// ---------------------------------------------------------------------------
// Submission

void D0_task_View::send_pic()
{
    // Placeholder entries are left out, so imgs holds the uploaded addresses in slot order. If
    // nothing was uploaded, an empty list is still sent.
    QStringList imgs;
    for (const QString &address : std::as_const(PicUrlNew))
        if (address != placeholderAddress())
            imgs << address;
    auto self = sharedAs<D0_task_View>();
    ScreenRequest(Endpoint::NetflowMissionController_submitMission)
        .params({{QStringLiteral("id"), task_id}, {QStringLiteral("imgs"), imgs}})
        .gate(NetGate::Alert)
        .onNoNetwork([self] { self->removeHud(); })
        .freshClient()
        .from(self)
        .log(lcMissions, QStringLiteral("submitMission reply"))
        .failureAlert(QStringLiteral("提交失败"), QStringLiteral("请重新提交"))
        .onReply([self](const ReplyEnvelope &envelope) {
            self->removeHud();
            // The controller's flag is isOk; an older reply may carry ok.
            const bool done = envelope.has(QStringLiteral("isOk")) ? envelope.isOk() == 1 : envelope.ok() == 1;
            if (done) {
                self->back_main();
                return;
            }
            // An empty server message falls back to the generic "submission failed" text.
            const QString msg = envelope.msg();
            AlertView::show(QStringLiteral("您好"), msg.isEmpty() ? QStringLiteral("提交失败") : msg,
                            QStringLiteral("确定"));
        })
        .onFailure([self](const HttpError &error) {
            qCWarning(lcMissions).noquote() << "submission failed:" << error.description();
            self->removeHud();
        })
        .send();
}


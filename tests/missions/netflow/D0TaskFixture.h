#pragma once
// Screen tests of the netflow execution screen: the in-process test server
// (canned viewTakenMission replies, the real signature and storage), a tab
// frame with one navigation stack, and the screen pushed on it the way the
// available list pushes it.
#include "support/ScreenHost.h"

#include "TestServer.h"
#include "missions/netflow/D0_task_View.h"
#include "missions/netflow/Do_task_Cope_Cell.h"
#include "missions/netflow/RightCell.h"
#include "missions/netflow/Task_Detail_Cell.h"
#include "platform/AlertView.h"
#include "platform/ContentPresenter.h"
#include "platform/Controls.h"
#include "platform/HttpClient.h"
#include "platform/Hud.h"
#include "platform/ImageLoader.h"
#include "platform/ImagePicker.h"
#include "platform/TableView.h"
#include "platform/UrlConnection.h"

#include <QPainter>

namespace netexec {

const QString kView = QStringLiteral("/NetflowMissionController/viewTakenMission");
const QString kCancel = QStringLiteral("/NetflowMissionController/cancelAccept");
const QString kSubmit = QStringLiteral("/NetflowMissionController/submitMission");
const QString kSignature = QStringLiteral("/CommonController/saveFileSignature");
const QString kBucket = QStringLiteral("/demo-bucket");

// A realistic type "1" mission; `{IMG}` is replaced by the picture's address.
inline QByteArray typeOneRecord()
{
    return R"({"type":1,"searchWord":"雪纺连衣裙 夏","itemImgPath":"{IMG}","itemTitle":"ABCDEFGH",
        "itemPrice":"128.00","sellerLocation":"广东 广州","startSearchPrice":"100","endSearchPrice":"150",
        "viewTypeStr":"浏览宝贝,收藏店铺","discountMarkStr":"包邮 天猫","shopName":"柚子家女装",
        "sort":"销量优先","require":"前3页","compare":2})";
}

} // namespace netexec

class D0TaskFixture : public ScreenHost
{
protected:
    void SetUp() override
    {
        ScreenHost::SetUp();
        ImagePicker::setInteractive(false);
        startServer(false);
    }

    void TearDown() override
    {
        waitUntil([] { return UrlConnection::liveCount() == 0; }, 3000);
        ScreenHost::TearDown();
    }

    // Serves the mission record `res` as the viewTakenMission reply (as is:
    // any JSON text) and pushes the screen; waits until it is built (or
    // until the reply has been handled when it builds nothing).
    std::shared_ptr<D0_task_View> openWithReply(const QByteArray &body, const QString &notice = QStringLiteral("B"),
                                                const QString &account = QStringLiteral("tb_小明"))
    {
        server().setOverride(netexec::kView, CannedReply::json(body));
        auto screen = std::make_shared<D0_task_View>();
        screen->task_id = QStringLiteral("9007199254740993");
        screen->tbAccountName = account;
        screen->notice_AB = notice;
        push(screen, false);
        screen->view();
        waitUntil([&] { return screen->main_view != nullptr; }, 5000);
        return screen;
    }

    std::shared_ptr<D0_task_View> open(const QByteArray &res, const QString &notice = QStringLiteral("B"))
    {
        return openWithReply(R"({"isOk":1,"res":)" + res + "}", notice);
    }

    // Picks `img` for a slot and waits until its upload has ended.
    void pickFor(D0_task_View &screen, int slot, const QImage &img)
    {
        ImagePicker::setNextPick(img);
        ASSERT_LT(size_t(slot), screen.slotButtons.size());
        screen.slotButtons[size_t(slot)]->tap();
        waitForPick();
        waitForUploadEnd(screen);
    }

    // Picks `img` for a filled slot through "更换图片".
    void replaceFor(D0_task_View &screen, int slot, const QImage &img)
    {
        ImagePicker::setNextPick(img);
        screen.slotButtons[size_t(slot)]->tap();
        AlertView *choice = AlertView::topAlert();
        ASSERT_NE(choice, nullptr);
        ASSERT_EQ(choice->tag(), D0_task_View::kSlotTag);
        choice->tapButton(2);
        waitForPick();
        waitForUploadEnd(screen);
    }

    // Until the queued picture has been handed over and the picker is gone.
    static void waitForPick()
    {
        waitUntil([] { return ImagePicker::queuedResults() == 0 && ImagePicker::presentedPicker() == nullptr; });
    }

    void waitForUploadEnd(D0_task_View &screen)
    {
        waitUntil([&] {
            return UrlConnection::liveCount() == 0 && HttpClient::pendingCount() == 0 && !screen.hud;
        });
    }

    static QImage picture(QColor colour)
    {
        QImage img(240, 320, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.fillRect(QRect(0, 0, 240, 80), colour);
        p.drawText(QRect(0, 120, 240, 40), Qt::AlignCenter, QStringLiteral("screenshot"));
        return img;
    }

    RightCell *step(D0_task_View &screen, int row)
    {
        return qobject_cast<RightCell *>(screen.rightTableView->cellAt({0, row}));
    }
    Do_task_Cope_Cell *keywordRow(D0_task_View &screen)
    {
        return qobject_cast<Do_task_Cope_Cell *>(screen.rightTableView->cellAt({0, 1}));
    }
    Task_Detail_Cell *header(D0_task_View &screen)
    {
        return screen.leftTableView ? qobject_cast<Task_Detail_Cell *>(screen.leftTableView->cellAt({0, 0}))
                                    : nullptr;
    }

    AlertView *expectAlert(const QString &title, const QString &message, const QStringList &buttons)
    {
        AlertView *alert = waitForAlert();
        EXPECT_NE(alert, nullptr) << "no alert, expected " << message.toStdString();
        if (!alert)
            return nullptr;
        EXPECT_EQ(alert->title(), title);
        EXPECT_EQ(alert->message(), message);
        EXPECT_EQ(alert->buttonTitles(), buttons);
        return alert;
    }

    // Closes the first-visit picture pop-up of a fresh data folder.
    void closeTips()
    {
        ContentPresenter::shared().reset();
        AlertView::dismissAll();
    }
};

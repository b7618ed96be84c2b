// The execution screen against the test server's own netflow endpoints: a
// mission taken with the default account is opened, every slot filled and
// submitted, and the server holds it for review; cancelling gives it back.
#include "D0TaskFixture.h"

#include "common/views/MiViewCell.h"
#include "missions/netflow/NetflowMission.h"
#include "common/road/ReplyEnvelope.h"
#include "platform/NavigationController.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

using namespace netexec;

class D0TaskServerTest : public D0TaskFixture
{
protected:
    // Posts a form to the test server and blocks in waitUntil until either callback sets done. If
    // the error callback fires, out stays a default QJsonValue, so callers read an empty object
    // and an empty "res" array.
    QJsonValue post(const QString &path, const QVariantMap &form)
    {
        QJsonValue out;
        bool done = false;
        HttpClient().postForm(
            server().baseUrl() + path, form,
            [&](const QJsonValue &v) {
                out = v;
                done = true;
            },
            [&](const HttpError &) { done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return out;
    }

    // Publishes a mission through the admin endpoint and takes it with the
    // default account (what the available list does); returns its id.
    QString publishAndTake(const QList<QPair<QString, QString>> &fields)
    {
        // The field pairs become the admin query string. FullyEncoded at the request
        // percent-encodes the non-ASCII titles and view types.
        QUrlQuery query;
        query.setQueryItems(fields);
        QString id;
        bool done = false;
        HttpClient().get(
            server().baseUrl() + QStringLiteral("/_admin/netflow/addMission?") + query.toString(QUrl::FullyEncoded),
            [&](const HttpRawReply &reply) {
                // The admin endpoint answers with the new mission's id as the raw body. Trimming
                // drops surrounding whitespace so the id can be posted and compared as-is.
                id = QString::fromUtf8(reply.body).trimmed();
                done = true;
            },
            [&](const HttpError &) { done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        // The mission is taken with m_account, the account SetUp registers. This runs even when
        // the id came back empty, and then the next check fails with that empty id in its message.
        const QJsonValue taken = post(QStringLiteral("/NetflowMissionController/takeMission"),
                                      {{QStringLiteral("id"), id}, {QStringLiteral("accountId"), QString::number(m_account)}});
        EXPECT_EQ(taken.toObject().value(QStringLiteral("ok")).toInt(), 1) << id.toStdString();
        return id;
    }

    // Lists the ids of the default account's missions with one status. Only page 1 with 100 rows
    // is read, so a mission beyond the first hundred would not show up.
    QStringList idsWithStatus(int status)
    {
        const QJsonValue reply = post(QStringLiteral("/NetflowMissionController/myMissions"),
                                      {{QStringLiteral("status"), QString::number(status)},
                                       {QStringLiteral("pn"), QStringLiteral("1")},
                                       {QStringLiteral("ps"), QStringLiteral("100")}});
        QStringList ids;
        for (const QJsonValue &row : reply.toObject().value(QStringLiteral("res")).toArray())
            ids << Json::idText(row.toObject().value(QStringLiteral("id")));
        return ids;
    }

    // Opens the execution screen on a taken mission. The account name matches the one registered
    // in SetUp, so the cell check at 106 can expect it.
    std::shared_ptr<D0_task_View> openTaken(const QString &id)
    {
        auto screen = std::make_shared<D0_task_View>();
        screen->task_id = id;
        screen->tbAccountName = QStringLiteral("小明的淘宝");
        screen->notice_AB = QStringLiteral("B");
        push(screen, false);
        screen->view();
        // view() builds the screen asynchronously. The tips are closed only once main_view exists.
        waitUntil([&] { return screen->main_view != nullptr; });
        closeTips();
        return screen;
    }

    void SetUp() override
    {
        D0TaskFixture::SetUp();
        // Registers the account the missions are taken with. Making it the default lets
        // takeMission and myMissions work without naming it again.
        m_account = server().addAccount(QStringLiteral("小明的淘宝"), 2);
        server().setDefaultAccount(m_account);
    }

    // Stays 0 until SetUp has run; every helper that posts it runs after SetUp.
    int m_account = 0;
};

TEST_F(D0TaskServerTest, TakenMissionIsFilledSubmittedAndAwaitsReview)
{
    const QString id = publishAndTake({{QStringLiteral("type"), QStringLiteral("1")},
                                       {QStringLiteral("itemTitle"), QStringLiteral("2026春季新款碎花连衣裙")},
                                       {QStringLiteral("viewTypeStr"), QStringLiteral("浏览宝贝,收藏宝贝")},
                                       {QStringLiteral("compare"), QStringLiteral("1")}});
    ASSERT_FALSE(id.isEmpty());
    auto screen = openTaken(id);
    ASSERT_TRUE(screen->main_view);
    // This published mission yields six slots. The six colours at 109 rely on that count, one per
    // slot.
    EXPECT_EQ(screen->Task_type,
              (QStringList{QStringLiteral("关键字截图"), QStringLiteral("入店截图"), QStringLiteral("宝贝底部截图"),
                           QStringLiteral("收藏宝贝截图"), QStringLiteral("货比1家截图"), QStringLiteral("淘宝账号截图")}));
    // The header masks part of the title: the leading "202" and the tail from "新款" on are kept,
    // with "****" between them.
    EXPECT_EQ(header(*screen)->itemTitle->text(), QStringLiteral("202****新款碎花连衣裙"));
    EXPECT_EQ(qobject_cast<MiViewCell *>(screen->midTableView->cellAt({0, 0}))->UserName_Lable->text(),
              QStringLiteral("小明的淘宝"));

    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow};
    for (int slot = 0; slot < screen->Task_type.size(); ++slot)
        pickFor(*screen, slot, picture(colours[slot]));
    // Each slot has to hold a stored address, not the placeholder, before submitting can succeed.
    for (const QString &address : std::as_const(screen->PicUrlNew))
        EXPECT_NE(address, D0_task_View::placeholderAddress());
    // Slot images appear asynchronously after the upload. The screenshot waits until every button
    // shows one.
    ASSERT_TRUE(waitUntil([&] {
        for (const auto &b : screen->slotButtons)
            if (b->image().isNull())
                return false;
        return true;
    }));
    saveShot(QStringLiteral("netexec_filled"));

    screen->submitButton->tap();
    // Button 1 is the confirming button; the confirmation alert lists cancel first and confirm
    // second.
    AlertView::topAlert()->tapButton(1);
    // A successful submission pops back to the base controller and leaves no alert behind.
    ASSERT_TRUE(waitUntil([&] { return nav().topViewController() == m_base; }));
    EXPECT_EQ(AlertView::topAlert(), nullptr);
    // The server has moved the mission from taken to submitted, so it appears only under
    // StatusSubmitted.
    EXPECT_TRUE(idsWithStatus(netflow::StatusSubmitted).contains(id));
    EXPECT_FALSE(idsWithStatus(netflow::StatusTaken).contains(id));
}

TEST_F(D0TaskServerTest, CancellingGivesTheMissionBackAndSubmittingNothingIsRefused)
{
    const QString id = publishAndTake({{QStringLiteral("type"), QStringLiteral("6")},
                                       {QStringLiteral("searchWord"), QStringLiteral("￥Kx8Qm2Wp9￥")},
                                       {QStringLiteral("viewTypeStr"), QStringLiteral("收藏宝贝")}});
    auto screen = openTaken(id);
    ASSERT_TRUE(screen->main_view);

    // Nothing filled: the server's own refusal keeps the screen.
    screen->submitButton->tap();
    AlertView::topAlert()->tapButton(1);
    expectAlert(QStringLiteral("您好"), QStringLiteral("请上传任务截图"), {QStringLiteral("确定")});
    AlertView::dismissAll();
    EXPECT_EQ(nav().topViewController(), screen);

    // The cancel button has no field of its own and is found by its object name.
    screen->view()->findChild<Button *>(QStringLiteral("To_stop"))->tap();
    AlertView::topAlert()->tapButton(1);
    ASSERT_TRUE(waitUntil([&] { return nav().topViewController() == m_base; }));
    EXPECT_FALSE(idsWithStatus(netflow::StatusTaken).contains(id));

    // A second screen on the cancelled mission: the server knows it no more.
    auto again = openTaken(id);
    EXPECT_EQ(again->typeLine->text(), QStringLiteral("任务类型:当前任务错误，不可做"));
}

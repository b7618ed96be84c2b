// How the home tab's requests look on the wire: a request without parameters
// carries no body and no Content-Type; one with parameters is a form with
// the exact Content-Type "application/x-www-form-urlencoded".
#include "HomeFixture.h"

#include "home/YaoQing_View.h"
#include "platform/ContentPresenter.h"
#include "platform/TableView.h"

#include <QSet>

class WireFormTest : public HomeFixture
{
protected:
    void TearDown() override
    {
        HomeFixture::TearDown();
        ContentPresenter::shared().reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(WireFormTest, RequestsWithoutParametersSendNoBody)
{
    server().setDefaultAccount(server().addAccount(QStringLiteral("tb_buyer"), 2));
    open();
    settle();
    advance(2000);
    settle();
    tap("showAction"); // check-in
    ASSERT_TRUE(waitForRequests(QStringLiteral("/DailyActivityController/checkIn")));
    settle();
    ContentPresenter::shared().reset();
    home->aa->selectRow(IndexPath{0, 0}); // netflow row: default account, then the list
    ASSERT_TRUE(waitForRequests(kDefault, 2));
    settle();
    nav().pushViewController(std::make_shared<YaoQing_View>(), false); // invite screen
    ASSERT_TRUE(waitForRequests(kProfile, 2));
    settle();

    QSet<QString> bodiless;
    for (const testserver::RecordedRequest &rq : server().requests()) {
        if (rq.method != "POST" || rq.storage)
            continue;
        SCOPED_TRACE(rq.path.toStdString());
        if (rq.form.isEmpty()) {
            EXPECT_FALSE(rq.hasBody()) << rq.body.toStdString();
            EXPECT_FALSE(rq.hasHeader("Content-Type")) << rq.header("Content-Type").toStdString();
            bodiless.insert(rq.path);
        } else {
            EXPECT_EQ(rq.header("Content-Type"), "application/x-www-form-urlencoded");
        }
    }
    for (const QString &path : {kBalance, kProfile, kDefault, QStringLiteral("/DailyActivityController/checkIn")})
        EXPECT_TRUE(bodiless.contains(path)) << path.toStdString() << " not sent without parameters";
}

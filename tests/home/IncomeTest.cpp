// Today's, this week's and this month's income: the date ranges asked for
// (month from day "00", week from Monday in Shanghai time), the sums of
// signed amounts, paging through a busy month (each entry once, however the
// server pages, and a bounded number of requests), and unusable replies.
#include "HomeFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

class IncomeTest : public HomeFixture
{
protected:
    // The month request and the week request of the last load.
    const testserver::RecordedRequest *monthRequest(const QList<testserver::RecordedRequest> &all)
    {
        for (const auto &r : all)
            if (r.formValue("startDate").endsWith("-00"))
                return &r;
        return nullptr;
    }
    const testserver::RecordedRequest *weekRequest(const QList<testserver::RecordedRequest> &all)
    {
        for (const auto &r : all)
            if (!r.formValue("startDate").endsWith("-00"))
                return &r;
        return nullptr;
    }
    // The page numbers asked for, in order, of the month's or the week's range.
    enum class Range { Month, Week };
    // Filters on the same "-00" test, matching the month's range to Month and any other range to
    // Week.
    QStringList pagesAskedFor(Range range)
    {
        QStringList pages;
        for (const auto &r : server().requestsTo(kMoneyLog))
            if (r.formValue("startDate").endsWith("-00") == (range == Range::Month))
                pages << r.formValue("pn");
        return pages;
    }
};

TEST_F(IncomeTest, RangesAndSumsByDay)
{
    const QTime ten(10, 0);
    const struct {
        const char *name;
        QDate today;
        QList<QPair<qint64, QDate>> entries;
        const char *monthStart, *weekStart;
        const char *todayText, *weekText, *monthText;
    } cases[] = {
        {"Monday: the week starts today", {2026, 12, 14},
         {{500, {2026, 12, 14}}, {-200, {2026, 12, 14}}},
         "2026-12-00", "2026-12-14", "3.00", "3.00", "3.00"},
        {"yesterday counts for week and month, not today", {2026, 12, 15},
         {{700, {2026, 12, 14}}},
         "2026-12-00", "2026-12-14", "0.00", "7.00", "7.00"},
        {"Sunday: six days back", {2026, 12, 20},
         {{100, {2026, 12, 14}}, {100, {2026, 12, 13}}, {-50, {2026, 12, 20}}},
         "2026-12-00", "2026-12-14", "-0.50", "0.50", "1.50"},
        {"31 December", {2026, 12, 31},
         {{1234, {2026, 12, 31}}, {66, {2026, 12, 27}}},
         "2026-12-00", "2026-12-28", "12.34", "12.34", "13.00"},
        {"1 January: the month of the new year, the week of the old", {2027, 1, 1},
         {{300, {2027, 1, 1}}, {200, {2026, 12, 30}}},
         "2027-01-00", "2026-12-28", "3.00", "5.00", "3.00"},
        {"a withdrawal lowers the month", {2026, 12, 14},
         {{10000, {2026, 12, 2}}, {-2500, {2026, 12, 9}}},
         "2026-12-00", "2026-12-14", "0.00", "0.00", "75.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens afresh with an empty money log, so only its own entries and its two
        // requests are counted.
        close();
        server().clearMoneyLog();
        server().clearLog();
        for (const auto &[fen, day] : c.entries)
            server().addMoneyLog(fen, QDateTime(day, QTime(9, 30)));
        // The clock is pinned at 10:00 on the case's day, after the 9:30 entries.
        Clock::instance().useManual(QDateTime(c.today, ten));
        open();
        ASSERT_TRUE(waitForRequests(kMoneyLog, 2));
        settle();

        const auto requests = server().requestsTo(kMoneyLog);
        ASSERT_EQ(requests.size(), 2);
        const auto *month = monthRequest(requests);
        const auto *week = weekRequest(requests);
        ASSERT_TRUE(month && week);
        const QString todayText = c.today.toString("yyyy-MM-dd");
        EXPECT_EQ(month->formValue("startDate"), c.monthStart);
        EXPECT_EQ(month->formValue("endDate"), todayText);
        EXPECT_EQ(week->formValue("startDate"), c.weekStart);
        EXPECT_EQ(week->formValue("endDate"), todayText);
        for (const auto *r : {month, week}) {
            EXPECT_EQ(r->formValue("pn"), "1");
            // Every first request asks for page 1 with 200 entries per page.
            EXPECT_EQ(r->formValue("ps"), "200");
        }
        EXPECT_EQ(home->taday_Date_str, todayText);
        EXPECT_EQ(text("taday_lab"), c.todayText);
        EXPECT_EQ(text("Qi_Day_lab"), c.weekText);
        EXPECT_EQ(text("MM_lab"), c.monthText);
    }
}

TEST_F(IncomeTest, WeekdayAndWeekStartFollowShanghaiTime)
{
    const struct {
        QDateTime moment;
        const char *weekday;
        const char *date;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 14), QTime(10, 0), QTimeZone::utc()), "周一", "2026-12-14"},
        {QDateTime(QDate(2026, 12, 19), QTime(3, 0), QTimeZone::utc()), "周六", "2026-12-19"},
        // Sunday evening in UTC is already Monday in Shanghai.
        {QDateTime(QDate(2026, 12, 20), QTime(20, 0), QTimeZone::utc()), "周一", "2026-12-21"},
        {QDateTime(QDate(2026, 12, 20), QTime(15, 59), QTimeZone::utc()), "周日", "2026-12-20"},
        {QDateTime(QDate(2027, 1, 1), QTime(0, 0), QTimeZone::utc()), "周五", "2027-01-01"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.moment.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(HWHomeViewController::weekdayStringFromDate(c.moment), c.weekday);
        EXPECT_EQ(HWHomeViewController::timeWithTimeIntervalString(c.moment), c.date);
    }
}

TEST_F(IncomeTest, ABusyMonthIsSummedOverEveryPage)
{
    // 450 entries of 1 fen this month, 50 of them this week, 10 today.
    const QDate today = startTime().date();
    for (int i = 0; i < 450; ++i) {
        // Ten entries today, forty on the six days before it (the 13th back to the 8th), and the
        // rest on 1 to 6 December.
        const QDate day = i < 10 ? today : i < 50 ? today.addDays(-1 - (i % 6)) : QDate(2026, 12, 1 + i % 6);
        server().addMoneyLog(1, QDateTime(day, QTime(8, 0).addSecs(i)));
    }
    open();
    ASSERT_TRUE(waitForRequests(kMoneyLog, 4));
    settle();
    // 2026-12-14 is a Monday: the week is today only.
    EXPECT_EQ(text("MM_lab"), "4.50");
    EXPECT_EQ(text("taday_lab"), "0.10");
    EXPECT_EQ(text("Qi_Day_lab"), "0.10");
    for (const auto &r : server().requestsTo(kMoneyLog)) {
        EXPECT_EQ(r.formValue("ps"), "200");
        EXPECT_EQ(r.formValue("endDate"), "2026-12-14");
    }
    // The month's 450 entries fill pages of 200, 200 and 50, and the short third page ends the
    // paging.
    EXPECT_EQ(pagesAskedFor(Range::Month), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(pagesAskedFor(Range::Week), (QStringList{"1"}));
    EXPECT_EQ(server().requestsTo(kMoneyLog).size(), 4);
}

TEST_F(IncomeTest, AFullLastPageAsksOnceMoreAndStopsAtAnEmptyOne)
{
    // Exactly one full page: 200 entries of 2 fen, 400 fen in all.
    for (int i = 0; i < 200; ++i)
        server().addMoneyLog(2, QDateTime(startTime().date(), QTime(7, 0).addSecs(i)));
    open();
    settle();
    EXPECT_EQ(text("MM_lab"), "4.00");
    EXPECT_EQ(text("taday_lab"), "4.00");
    EXPECT_EQ(text("Qi_Day_lab"), "4.00");
    // A page of exactly 200 entries cannot show that it is the last, so page 2 is asked for. Page
    // 2 comes back empty and ends the paging.
    EXPECT_EQ(server().requestsTo(kMoneyLog).size(), 4) << "month and week: page 1 full, page 2 empty";
}

TEST_F(IncomeTest, UnusableRepliesGiveZeroAndFailuresKeepTheFigures)
{
    server().addMoneyLog(500, QDateTime(startTime().date(), QTime(8, 0)));
    openSettled();
    ASSERT_EQ(text("MM_lab"), "5.00");

    // A transport failure keeps the figures (and shows nothing).
    server().setOverride(kMoneyLog, CannedReply::json("<html>busy</html>", 502));
    home->caiwu();
    home->caiwu01();
    settle();
    EXPECT_EQ(text("MM_lab"), "5.00");
    EXPECT_EQ(text("taday_lab"), "5.00");
    EXPECT_EQ(text("Qi_Day_lab"), "5.00");
    EXPECT_EQ(AlertView::topAlert(), nullptr);

    // The bodies are an empty list, an object, no res, a refusal with text res, and a bare array.
    // Each one sets all three figures to 0.00.
    const QByteArray bodies[] = {R"({"isOk":1,"res":[]})", R"({"isOk":1,"res":{"addedMoney":5}})", R"({"isOk":1})",
                                 R"({"isOk":0,"msg":"x","res":"500"})", R"([1,2,3])"};
    for (const QByteArray &body : bodies) {
        SCOPED_TRACE(body.constData());
        // Sets the figures back to 5.00 before each body, so the 0.00 that follows comes from that
        // body alone.
        server().setOverride(kMoneyLog, CannedReply::json(R"({"isOk":1,"res":[{"addedMoney":500,"createTsStr":"2026-12-14 08:00:00"}]})"));
        home->caiwu();
        home->caiwu01();
        settle();
        ASSERT_EQ(text("MM_lab"), "5.00");
        server().setOverride(kMoneyLog, CannedReply::json(body));
        home->caiwu();
        home->caiwu01();
        settle();
        EXPECT_EQ(text("MM_lab"), "0.00");
        EXPECT_EQ(text("taday_lab"), "0.00");
        EXPECT_EQ(text("Qi_Day_lab"), "0.00");
    }
}

TEST_F(IncomeTest, EntriesAreReadLeniently)
{
    // Amounts as text or with float noise, dates too short or missing.
    server().setOverride(kMoneyLog, CannedReply::json(R"({"isOk":1,"res":[
        {"addedMoney":"150","createTsStr":"2026-12-14 09:00:00"},
        {"addedMoney":99.9999999,"createTsStr":"2026-12-14"},
        {"addedMoney":-20,"createTsStr":"2026-12-1"},
        {"addedMoney":null,"createTsStr":"2026-12-14 10:00:00"},
        {"createTsStr":null},
        "junk"
    ]})"));
    open();
    settle();
    EXPECT_EQ(text("taday_lab"), "2.50");
    EXPECT_EQ(text("MM_lab"), "2.30");
    EXPECT_EQ(text("Qi_Day_lab"), "2.30");
}

TEST_F(IncomeTest, AServerThatIgnoresThePageNumberIsCountedOnce)
{
    openSettled();
    const QString today = startTime().date().toString("yyyy-MM-dd");
    // Entries are recognised once by id, or by the whole record when there are no ids.
    for (const bool withIds : {true, false}) {
        SCOPED_TRACE(withIds ? "entries with ids" : "entries without ids: known by the whole record");
        // Every request gets the same full page: 200 entries of 3 fen today.
        QJsonArray page;
        for (int i = 0; i < 200; ++i) {
            const QDateTime when(startTime().date(), QTime(8, 0).addSecs(i));
            QJsonObject entry{{"addedMoney", 3},
                              {"createTs", when.toMSecsSinceEpoch()},
                              {"createTsStr", when.toString("yyyy-MM-dd HH:mm:ss")}};
            if (withIds)
                entry.insert("id", 9000 + i);
            page.append(entry);
        }
        // This override answers every page, including page 2, with the same 200 entries.
        server().setOverride(kMoneyLog, CannedReply::json(QJsonDocument(QJsonObject{{"isOk", 1}, {"res", page}}).toJson()));
        server().clearLog();
        home->caiwu();
        home->caiwu01();
        settle();
        // 200 entries of 3 fen are counted once each: 600 fen, 6.00.
        EXPECT_EQ(text("MM_lab"), "6.00");
        EXPECT_EQ(text("taday_lab"), "6.00");
        EXPECT_EQ(text("Qi_Day_lab"), "6.00");
        // Page 2 brings nothing new: two requests per range.
        EXPECT_EQ(pagesAskedFor(Range::Month), (QStringList{"1", "2"}));
        EXPECT_EQ(pagesAskedFor(Range::Week), (QStringList{"1", "2"}));
        EXPECT_EQ(server().requestsTo(kMoneyLog).size(), 4);
        EXPECT_EQ(home->taday_Date_str, today);
    }
}

TEST_F(IncomeTest, AnEntryCreditedBetweenTwoPageRequestsCountsOnce)
{
    openSettled();
    // 250 entries of 1 fen earlier this month; the server lists the newest first.
    for (int i = 0; i < 250; ++i)
        server().addMoneyLog(1, QDateTime(QDate(2026, 12, 1 + i % 13), QTime(8, 0).addSecs(i)));
    // Right after page 1 is answered, a bonus is credited: it becomes the
    // newest entry and pushes the last entry of page 1 onto page 2.
    bool credited = false;
    // Hooks the moment right after page 1 is answered, and credits the bonus only once.
    server().setAfterRequest([&](const testserver::RecordedRequest &r) {
        if (r.path == kMoneyLog && r.formValue("pn") == "1" && !credited) {
            credited = true;
            server().addMoneyLog(100000, startTime());
        }
    });
    server().clearLog();
    home->caiwu();
    settle();
    server().setAfterRequest({});
    ASSERT_TRUE(credited);
    // The entry pushed onto page 2 is already known from page 1, so the 250 fen are counted once.
    // The bonus is not seen in this load.
    EXPECT_EQ(text("MM_lab"), "2.50");
    EXPECT_EQ(text("taday_lab"), "0.00");
    // Page 2 holds the 50 remaining entries plus the pushed one, 51 in all, fewer than 200, so
    // paging stops.
    EXPECT_EQ(pagesAskedFor(Range::Month), (QStringList{"1", "2"})) << "page 2 is short: 51 entries";

    // The next load finds the bonus on page 1.
    server().clearLog();
    home->caiwu();
    settle();
    // 250 + 100000 = 100250 fen across pages of 200 and 51, with 1000.00 of it today.
    EXPECT_EQ(text("MM_lab"), "1002.50");
    EXPECT_EQ(text("taday_lab"), "1000.00");
    EXPECT_EQ(pagesAskedFor(Range::Month), (QStringList{"1", "2"}));
}

TEST_F(IncomeTest, ALoadAsksForAtMostFivePagesOfARange)
{
    // 1,100 entries of 1 fen this month, none this week: six pages.
    for (int i = 0; i < 1100; ++i)
        server().addMoneyLog(1, QDateTime(QDate(2026, 12, 1 + i % 13), QTime(8, 0).addSecs(i)));
    openSettled();
    server().clearLog();
    home->caiwu();
    home->caiwu01();
    settle();
    // Six pages would be needed, but paging stops after five, at 1000 of the 1100 entries.
    EXPECT_EQ(pagesAskedFor(Range::Month), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(pagesAskedFor(Range::Week), (QStringList{"1"}));
    EXPECT_EQ(server().requestsTo(kMoneyLog).size(), 6);
    EXPECT_EQ(text("MM_lab"), "10.00") << "the first 1,000 entries";
    EXPECT_EQ(text("Qi_Day_lab"), "0.00");
}

TEST_F(IncomeTest, HugeAmountsNeverAddUpToANegativeFigure)
{
    // Each amount is below the signed 64-bit limit, but the two together are not.
    server().setOverride(kMoneyLog, CannedReply::json(R"({"isOk":1,"res":[
        {"id":1,"addedMoney":9000000000000000000,"createTsStr":"2026-12-14 09:00:00"},
        {"id":2,"addedMoney":9000000000000000000,"createTsStr":"2026-12-14 09:00:01"}
    ]})"));
    open();
    settle();
    // The figure stops at the largest signed 64-bit count of fen, 9223372036854775807, and never
    // wraps to a negative.
    EXPECT_EQ(text("MM_lab"), "92233720368547758.07");
    EXPECT_EQ(text("taday_lab"), "92233720368547758.07");
    EXPECT_EQ(text("Qi_Day_lab"), "92233720368547758.07");
}

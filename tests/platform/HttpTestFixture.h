#pragma once
// Fixture of the request tests: a throwaway data folder, the platform in its
// start state (manual clock, empty cookie jar...) and a loopback test server
// that the client's Url points at. Outcome records what a request's
// callbacks received.
#include "common/road/Url.h"
#include "platform/Clock.h"
#include "platform/CookieStore.h"
#include "platform/HttpClient.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "support/PlatformReset.h"
#include "support/Wait.h"
#if __has_include("testserver/TestServer.h")
#include "testserver/TestServer.h"
#else
#include "TestServer.h"
#endif

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

struct HttpOutcome
{
    int successes = 0;
    int failures = 0;
    QJsonValue value;
    HttpRawReply raw;
    HttpError error;

    int calls() const { return successes + failures; }

    HttpClient::JsonSuccess onJson()
    {
        return [this](const QJsonValue &v) { ++successes; value = v; };
    }
    HttpClient::RawSuccess onRaw()
    {
        return [this](const HttpRawReply &r) { ++successes; raw = r; };
    }
    HttpClient::Failure onFailure()
    {
        return [this](const HttpError &e) { ++failures; error = e; };
    }
};

class HttpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        PlatformReset::start(m_dir.path(), QDateTime(QDate(2024, 5, 6), QTime(9, 30), Qt::UTC));
        server = std::make_unique<testserver::TestServer>();
        server->requireSession = false;
        ASSERT_TRUE(server->start()) << server->errorString().toStdString();
        Settings::setOverride(SettingKey::ServerBaseUrl, server->baseUrl());
        Url::resetForTesting();
        m_clockBaseline = Clock::instance().pendingCount();
    }

    void TearDown() override
    {
        server.reset();
        PlatformReset::finish();
    }

    QString url(const QString &path) const { return Url::sharedManager().main_url() + path; }

    // Waits for the outcome, then lets the event loop run on so that a
    // second callback, if any, would show; checks that nothing is left.
    void finish(const HttpOutcome &outcome)
    {
        ASSERT_TRUE(waitUntil([&] { return outcome.calls() > 0; })) << "no callback";
        ASSERT_TRUE(waitUntil([] { return HttpClient::pendingCount() == 0; }));
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(outcome.calls(), 1);
        EXPECT_EQ(Clock::instance().pendingCount(), m_clockBaseline);
    }

    std::unique_ptr<testserver::TestServer> server;

private:
    QTemporaryDir m_dir;
    int m_clockBaseline = 0;
};

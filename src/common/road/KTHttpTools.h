#pragma once
// The form POST with a JSON reply through which the screens reach the server.
// Every call goes through one HTTP client that adds the header
// "X-Requested-With: XMLHttpRequest" (requests share nothing but the header
// and the cookie store); see HttpClient for the reply rules, the time-out and
// the callback guarantees.
#include "platform/HttpClient.h"

#include <QJsonValue>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class KTHttpTools
{
public:
    static KTHttpTools &sharedManager();

    // url: the full URL (Url::sharedManager().main_url() + path).
    // params: std::nullopt or an empty map sends a POST with no body.
    // Exactly one of success / failure is called (when given), on the main
    // thread, after this call has returned.
    void post(const QString &url, std::optional<QVariantMap> params,
              std::function<void(const QJsonValue &)> success,
              std::function<void(const HttpError &)> failure) const;

private:
    KTHttpTools();
    HttpClient m_client;
};

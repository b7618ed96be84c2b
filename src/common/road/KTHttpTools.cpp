/*
 * Keeps one process-wide HTTP client whose constructor sets the X-Requested-With header once for
 * every later request. post() forwards to that client and logs each failure under lcNet before the
 * caller's failure handler runs.
 */
#include "common/road/KTHttpTools.h"

#include "platform/Log.h"

KTHttpTools::KTHttpTools()
{
    m_client.setHeader(QByteArrayLiteral("X-Requested-With"), QByteArrayLiteral("XMLHttpRequest"));
}

KTHttpTools &KTHttpTools::sharedManager()
{
    static KTHttpTools instance;
    return instance;
}

void KTHttpTools::post(const QString &url, std::optional<QVariantMap> params,
                       std::function<void(const QJsonValue &)> success,
                       std::function<void(const HttpError &)> failure) const
{
    m_client.postForm(
        url, std::move(params), std::move(success),
        [failure = std::move(failure)](const HttpError &error) {
            qCWarning(lcNet).noquote() << "request failed:" << error.description();
            // A null failure handler still gets the warning line.
            if (failure)
                failure(error);
        });
}

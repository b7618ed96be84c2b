#include "missions/buyershow/BuyerShowRequest.h"

#include "common/road/KTHttpTools.h"
#include "common/road/Url.h"
#include "platform/Log.h"

namespace buyershow {

void post(const QString &path, std::optional<QVariantMap> params,
          std::function<void(const ReplyEnvelope &)> success, std::function<void(const HttpError &)> failure)
{
    KTHttpTools::sharedManager().post(
        Url::sharedManager().main_url() + path, std::move(params),
        [path, success = std::move(success)](const QJsonValue &reply) {
            qCDebug(lcMissions) << path << "reply" << reply;
            if (success)
                success(ReplyEnvelope(reply));
        },
        [path, failure = std::move(failure)](const HttpError &error) {
            if (failure)
                failure(error);
        });
}

} // namespace buyershow

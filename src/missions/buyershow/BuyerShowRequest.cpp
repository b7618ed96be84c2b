/*
 * Sends one buyer-show request. The path is looked up in a fixed table of endpoints and handed to
 * a ScreenRequest together with the optional form parameters, a log tag and the two callbacks. A
 * path outside the table sends nothing and calls neither callback.
 */
#include "missions/buyershow/BuyerShowRequest.h"

#include "common/road/ScreenRequest.h"
#include "platform/Log.h"

#include <QHash>

namespace buyershow {

namespace {

// The family's paths as endpoints of the request road's table.
std::optional<Endpoint> endpointOf(const QString &path)
{
    // Built once; the keys are the header's path constants, so a caller must pass one of them.
    static const QHash<QString, Endpoint> table = {
        {path::availableMissions, Endpoint::BuyerShowMissionController_availableMissions},
        {path::joinMission, Endpoint::BuyerShowMissionController_joinMission},
        {path::searchAccepts, Endpoint::BuyerShowMissionController_searchAccepts},
        {path::getAccept, Endpoint::BuyerShowMissionController_getAccept},
        {path::finishMission, Endpoint::BuyerShowMissionController_finishMission},
        {path::buyerCancelMission, Endpoint::BuyerShowMissionController_buyerCancelMission},
        {path::buyerComplain, Endpoint::BuyerShowMissionController_buyerComplain},
        {path::allAccount, Endpoint::TbAccountController_allAccount},
        {path::listQQ, Endpoint::ContactController_listQQ},
    };
    const auto it = table.constFind(path);
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace

void post(const QString &path, std::optional<QVariantMap> params,
          std::function<void(const ReplyEnvelope &)> success, std::function<void(const HttpError &)> failure)
{
    const auto endpoint = endpointOf(path);
    // A debug build stops here on an unknown path; a release build returns without a word.
    Q_ASSERT(endpoint);
    if (!endpoint)
        return;
    ScreenRequest request(*endpoint);
    // No params means no form fields are set on the request at all.
    if (params)
        request.params(*params);
    request.log(lcMissions, path)
        .onReply([success = std::move(success)](const ReplyEnvelope &reply) {
            // Either callback may be empty; an empty one is skipped rather than called.
            if (success)
                success(reply);
        })
        .onFailure([failure = std::move(failure)](const HttpError &error) {
            if (failure)
                failure(error);
        })
        .send();
}

} // namespace buyershow

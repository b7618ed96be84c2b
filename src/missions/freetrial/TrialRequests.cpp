/*
 * Wraps ScreenRequest for the free-trial screens. One call sets the parameters, no gate, the
 * owning screen and the log tag, picks the client by road, and forwards the reply or the failure
 * to whichever handlers are set.
 */
#include "missions/freetrial/TrialRequests.h"

#include "common/road/ScreenRequest.h"
#include "platform/Log.h"

namespace freetrial {

void post(const std::shared_ptr<ViewController> &screen, Road road, Endpoint endpoint, const QVariantMap &params,
          ReplyHandler onReply, FailureHandler onFailure)
{
    ScreenRequest request(endpoint);
    request.params(params).gate(NetGate::None).from(screen).log(lcMissions, endpointPath(endpoint));
    // Only Road::Own asks for a fresh client; Road::Tools keeps the request's default one.
    if (road == Road::Own)
        request.freshClient();
    request
        .onReply([onReply](const ReplyEnvelope &reply) {
            if (onReply)
                onReply(reply);
        })
        .onFailure([endpoint, onFailure](const HttpError &error) {
            qCInfo(lcMissions).noquote() << endpointPath(endpoint) << "----error ----" << error.description();
            if (onFailure)
                onFailure(error);
        })
        .send();
}

} // namespace freetrial

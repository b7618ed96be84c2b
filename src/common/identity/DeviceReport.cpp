/*
 * Builds one ScreenRequest for the uploadInfo endpoint with UM::getUUID() as its only parameter
 * and two logging handlers, then sends it. If no UUID exists yet, that call creates and stores
 * one.
 */
#include "common/identity/DeviceReport.h"

#include "common/identity/UM.h"
#include "common/road/ScreenRequest.h"
#include "platform/Log.h"

namespace DeviceReport {

void send()
{
    ScreenRequest(Endpoint::NetworkInfoController_uploadInfo)
        .params({{QStringLiteral("appid"), UM::getUUID()}})
        .onReply([](const ReplyEnvelope &reply) {
            qCDebug(lcAccounts).noquote() << "uploadInfo reply: isOk" << reply.isOk() << "msg" << reply.msg();
        })
        .onFailure([](const HttpError &error) {
            qCInfo(lcAccounts).noquote() << "uploadInfo failed:" << error.description();
        })
        .send();
}

} // namespace DeviceReport

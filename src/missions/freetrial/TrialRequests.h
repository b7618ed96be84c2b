#pragma once
// How the free-trial screens send their requests: through the request road,
// with no network gate (these screens never ask for one), the whole reply
// logged at debug level only (it holds the member's Taobao account), and
// either the shared HTTP tool or a fresh client of the screen's own
// without the tool's extra header.
#include "common/road/Endpoint.h"
#include "common/road/ReplyEnvelope.h"
#include "platform/HttpClient.h"

#include <QVariantMap>
#include <functional>
#include <memory>

class ViewController;

namespace freetrial {

enum class Road {
    Tools, // KTHttpTools: X-Requested-With header
    Own,   // a fresh client of the screen's own
};

using ReplyHandler = std::function<void(const ReplyEnvelope &reply)>;
using FailureHandler = std::function<void(const HttpError &error)>;

// Posts `params` to the endpoint; keeps `screen` alive until one of the
// handlers has run (on the main thread, after this call returns).
void post(const std::shared_ptr<ViewController> &screen, Road road, Endpoint endpoint, const QVariantMap &params,
          ReplyHandler onReply, FailureHandler onFailure);

} // namespace freetrial

#pragma once
// The road of the buyer-show requests, on the screens' request road: a form
// POST to the endpoint of the table that the path names
// with no network gate (this family asks none).
// The whole reply goes to the log at debug level only: it holds Taobao
// account names and seller QQ numbers.
#include "common/road/ReplyEnvelope.h"
#include "platform/HttpClient.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace buyershow {

namespace path {
inline const QString availableMissions = QStringLiteral("/BuyerShowMissionController/availableMissions");
inline const QString joinMission = QStringLiteral("/BuyerShowMissionController/joinMission");
inline const QString searchAccepts = QStringLiteral("/BuyerShowMissionController/searchAccepts");
inline const QString getAccept = QStringLiteral("/BuyerShowMissionController/getAccept");
inline const QString finishMission = QStringLiteral("/BuyerShowMissionController/finishMission");
inline const QString buyerCancelMission = QStringLiteral("/BuyerShowMissionController/buyerCancelMission");
inline const QString buyerComplain = QStringLiteral("/BuyerShowMissionController/buyerComplain");
inline const QString allAccount = QStringLiteral("/TbAccountController/allAccount");
inline const QString listQQ = QStringLiteral("/ContactController/listQQ");
} // namespace path

void post(const QString &path, std::optional<QVariantMap> params,
          std::function<void(const ReplyEnvelope &)> success, std::function<void(const HttpError &)> failure);

} // namespace buyershow

// Fuzz target: a reply body read by the mission families' record readers
// (netflow, buyer-show, free-trial) and the texts derived from them, with
// the whole reply and its `res` as input. Nothing may crash, hang or trip a
// sanitizer.
#include "common/road/ReplyEnvelope.h"
#include "missions/buyershow/BuyerShowRecords.h"
#include "missions/freetrial/TrialRecords.h"
#include "missions/netflow/NetflowMission.h"
#include "missions/netflow/NetflowMissionDetail.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

namespace {

void readNetflow(const QJsonValue &res)
{
    // Every reader's result is thrown away; only that each call runs to its end on arbitrary input
    // matters.
    for (const netflow::AvailableEntry &e : netflow::availableEntries(res)) {
        (void)e.headerSteps();
        (void)e.headerCommission();
        (void)e.priceText();
        (void)e.titleText();
        (void)e.shopText();
        (void)e.typeText();
        (void)netflow::typeLine(e.mission.type, e.mission.viewTypeStr);
    }
    for (const netflow::MyMissionRow &row : netflow::myMissionRows(res)) {
        (void)row.commission();
        (void)row.remarksMessage();
        (void)netflow::priceWithTwoDecimals(row.mission.itemPrice.value_or(QString()));
    }
    const QJsonObject counts = Json::object(res);
    // Probes the listed statuses plus -1, a value outside that set.
    for (int status : {2, 4, 8, 16, 64, -1})
        (void)netflow::countText(counts, status);
    const QJsonObject fields = NetflowMissionDetail::copyFields(res);
    // The derived type text feeds slotList, so a malformed type exercises the slot lookup as well.
    const QString type = NetflowMissionDetail::typeText(Json::at(res, QStringLiteral("type")));
    (void)NetflowMissionDetail::slotList(type, fields);
    const QString title = Json::text(fields.value(QStringLiteral("itemTitle")));
    // The same title is masked under three type codes, each of which may take its own branch.
    for (const char *t : {"1", "5", "6"})
        (void)NetflowMissionDetail::maskTitle(title, QString::fromLatin1(t));
    (void)NetflowMissionDetail::pictureAddress(Json::text(Json::at(res, QStringLiteral("itemImgPath"))));
}

void readBuyerShow(const QJsonValue &res)
{
    for (const buyershow::BuyerShowMission &m : buyershow::BuyerShowMission::listFrom(res)) {
        (void)buyershow::hallPicture(m.itemImgPath.value_or(QString()));
        (void)buyershow::cardSendBackText(m.sendBack);
    }
    (void)buyershow::BuyerShowAcceptance::listFrom(res);
    const buyershow::BuyerShowMissionDetail d = buyershow::BuyerShowMissionDetail::from(res);
    // Each field goes through both the code-text reader and the fen reader, whatever kind of value
    // it holds.
    for (const char *field : {"compareItemNum", "viewTimeMinute", "viewOtherNum", "chattingType", "sendBack"}) {
        const QString key = QString::fromLatin1(field);
        (void)buyershow::codeText(key, d.value(key));
        (void)d.fen(key);
    }
    (void)buyershow::detailSendBackText(d.value(QStringLiteral("sendBack")));
    (void)buyershow::rewriteTo460(d.value(QStringLiteral("itemImgPath")));
}

void readFreeTrial(const QJsonValue &res)
{
    for (const freetrial::TrialItem &t : freetrial::TrialItem::list(res)) {
        (void)t.awardPrefix();
        (void)t.awardAmount();
        (void)freetrial::zePic(t.itemImgPath);
    }
    const freetrial::TrialDetail d = freetrial::TrialDetail::from(res);
    (void)d.progressText();
    (void)d.progressFraction();
    (void)d.awardOpening();
    for (const freetrial::TrialOrder &o : freetrial::TrialOrder::list(res)) {
        // Tabs -1 to 5 are tried for every order, including -1 below the others.
        for (int tab = -1; tab <= 5; ++tab) {
            (void)freetrial::statusLabelText(o, tab);
            (void)freetrial::actionLabelText(tab);
        }
    }
    (void)freetrial::TrialOrderDetail::from(res).stage();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // fromRawData does not copy, so the body is only valid during this call; every read below
    // happens inside it.
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    // Input that is not valid JSON ends the run without reaching any reader.
    if (doc.isNull())
        return 0;
    const QJsonValue root = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    const ReplyEnvelope envelope(root);
    // Each reader runs twice, on the whole reply and on its res, so bodies with and without an
    // envelope are both covered.
    for (const QJsonValue &res : {root, envelope.res()}) {
        readNetflow(res);
        readBuyerShow(res);
        readFreeTrial(res);
    }
    return 0;
}

#pragma once
// Records of the buyer-show replies, read from untrusted JSON: a missing
// key, a null or a wrong type gives a blank or skips the element, never a
// crash. Ids are kept as the exact decimal text of the reply's value.
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace buyershow {

// One mission of the hall (/BuyerShowMissionController/availableMissions).
struct BuyerShowMission {
    QString id;         // text of the reply's value
    qint64 basicBonus = 0; // fen
    QString sendBack;   // "0", "1" or any other text
    qint64 itemPrice = 0;  // fen
    std::optional<QString> itemImgPath; // only when `detail` holds it
    std::optional<QString> searchTip;

    // The hall's entries of a reply's `res`, in order; elements that are
    // not objects, or have no id to reserve them by, are skipped. A `res`
    // that is no array gives none.
    static QList<BuyerShowMission> listFrom(const QJsonValue &res);
};

// One of the member's acceptances (/BuyerShowMissionController/searchAccepts).
struct BuyerShowAcceptance {
    QString id;
    QString missionStatusStr;

    // Rows of a reply's `res`: elements without `missionStatus`, or
    // without an id to open them by, are not listed.
    static QList<BuyerShowAcceptance> listFrom(const QJsonValue &res);
};

// The taken mission (/BuyerShowMissionController/getAccept): the values
// present in the record, as text, under the reply's own key names. A null,
// an object or an array counts as absent.
class BuyerShowMissionDetail
{
public:
    static BuyerShowMissionDetail from(const QJsonValue &res);

    bool has(const QString &key) const { return m_values.contains(key); }
    QString value(const QString &key) const { return m_values.value(key); }
    bool isEmpty() const { return m_values.isEmpty(); }
    qint64 fen(const QString &key) const;

private:
    QMap<QString, QString> m_values;
};

// The text a code of the taken mission's browsing rules shows, or none for
// a code outside its table. field: compareItemNum, viewTimeMinute,
// viewOtherNum, chattingType or sendBack.
std::optional<QString> codeText(const QString &field, const QString &code);

// The picture-address rewrite that asks for the 460-pixel picture: cut at
// the first size mark "_ddd x ddd", or appended to the end without one.
QString rewriteTo460(const QString &address);
// The hall's and mission detail's variant: only addresses that begin with
// "http://img" are rewritten, "默认图片" and anything else are kept.
QString hallPicture(const QString &address);

// The send-back texts of the hall's cards and of the mission detail; empty
// for a code other than "0" and "1".
QString cardSendBackText(const QString &sendBack);
QString detailSendBackText(const QString &sendBack);

} // namespace buyershow

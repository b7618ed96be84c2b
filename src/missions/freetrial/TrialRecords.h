#pragma once
// The free-trial replies read into typed records, and the texts the
// free-trial screens derive from them. Every reader accepts any JSON value:
// a missing key, a null or a wrong type gives an empty text, 0 or an absent
// optional, never a crash. Identifiers are kept as the exact decimal text
// the server sent; money stays integer fen until it is shown.
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace freetrial {

// The address a free-trial screen loads for an item picture: "默认图片"
// stays as it is; otherwise the address is cut before its first
// "_<3 digits>x<3 digits>" and "_460x460.jpg" is appended.
QString zePic(const QString &address);

// "%.1f" of fen / 100 in integer arithmetic (150 -> "1.5", 155 -> "1.6").
QString yuanOneDecimal(qint64 fen);

// One trial of the grid (availableTrials).
struct TrialItem {
    QString missionId;
    QString itemTitle;
    QString itemImgPath;
    qint64 itemPrice = 0;
    QString maxApplyNum; // as shown
    QString nowApplyNum;
    int validApplyCount = 0;
    std::optional<qint64> awardPoint;

    // Not an object: no record.
    static std::optional<TrialItem> from(const QJsonValue &value);
    // The elements of `res` that are objects, in order.
    static QList<TrialItem> list(const QJsonValue &res);

    // "首次未中奖奖" / "二次未中奖奖" / "三次未中奖奖" by validApplyCount, or
    // empty when the trial has no award or the count is not 0, 1 or 2.
    QString awardPrefix() const;
    QString awardAmount() const { return awardPoint ? yuanOneDecimal(*awardPoint) : QString(); }
};

// The detail of one trial (showClientTrial).
struct TrialDetail {
    QStringList descImgList; // text elements only
    std::optional<qint64> itemPrice;
    std::optional<QString> nowApplyNum;
    std::optional<qint64> nowApply;
    std::optional<qint64> maxApply;
    QString itemTitle;
    int validApplyCount = 0;
    qint64 awardPoint = 0;

    static TrialDetail from(const QJsonValue &res);

    // Progress as "进度42.86%" and the bar's fraction; both only when the
    // two counts are known. No places (0) reads as 0 %.
    std::optional<QString> progressText() const;
    std::optional<double> progressFraction() const;
    // "首次申请," / "第二次申请," / "第三次申请,"; empty for other counts.
    QString awardOpening() const;
};

// One application of "我的参与" (queryUserApplyOrders).
struct TrialOrder {
    QString orderId;
    QString missionId;
    std::optional<QString> itemImgPath;
    int canSubmitOrderImgs = 0;
    int canUploadCheckImgs = 0;
    QString statusStr;
    // Only a non-empty text: a null or empty message adds nothing to the row.
    std::optional<QString> sellerMessage;
    std::optional<qint64> awardPoint;
    std::optional<qint64> orderPrice;

    static std::optional<TrialOrder> from(const QJsonValue &value);
    static QList<TrialOrder> list(const QJsonValue &res);

    bool acceptsProof() const { return canSubmitOrderImgs != 0 || canUploadCheckImgs != 0; }
};

// The five status tabs of "我的参与".
struct StatusTab {
    QString title;
    QString codes; // the statusStr sent
};
const QList<StatusTab> &statusTabs();

// The status label of a row on tab `tab` (0..4).
QString statusLabelText(const TrialOrder &order, int tab);
// The action label of a row: its text, or nothing when hidden; the cell's
// own text on the first tab is "待处理".
std::optional<QString> actionLabelText(int tab);

// The order id of an accepted application (the applyTrial reply's `res`)
// with every digit: only a number or a text is an id; anything else (true,
// null, an object) gives an empty text, which opens no order.
QString applicationOrderId(const QJsonValue &res);

// The proof stage of an application.
enum class Stage { None = -1, Browse = 0, Order = 1, Review = 2 };
// Decided from the three flags: browsing when canUploadCheckImgs is 1; the
// order when neither browsing nor the review may be sent but the order
// may; the review when it and the order may be sent; otherwise none.
Stage stageFor(int canUploadCheckImgs, int canSubmitCommentImg, int canSubmitOrderImgs);

// The detail of one application (showApplyOrderDetail). Optional texts are
// absent when the reply lacks the key.
struct TrialOrderDetail {
    std::optional<QString> startSearchPrice, endSearchPrice, sellerContactQQ, tbOrderNo;
    std::optional<QString> itemImgPath, itemTitle;
    std::optional<qint64> itemPrice;
    QString discountMarkStr, wangwang, searchTip, searchWord, shopName, sku;
    int canSubmitCommentImg = 0, canUploadCheckImgs = 0, canSubmitOrderImgs = 0;
    QStringList imgList; // by slot, at most seven; empty: no address
    std::optional<QStringList> commentImgList;

    static TrialOrderDetail from(const QJsonValue &res);
    Stage stage() const { return stageFor(canUploadCheckImgs, canSubmitCommentImg, canSubmitOrderImgs); }
};

} // namespace freetrial

#pragma once
// The detail of one free-trial application (one order): the item, the
// mission's facts and, at the bottom of the table, the proof slots of the
// stage the server has opened (seven browsing screenshots; the order
// screenshot with the order number; the order and the five-star review).
// A slot's picture is uploaded to the cloud storage when picked; the stage
// button submits the stage's slots after a confirmation.
#include "common/road/Endpoint.h"
#include "common/road/ScreenRequest.h"
#include "missions/freetrial/TrialRecords.h"
#include "platform/ViewController.h"

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

class AlertView;
class Button;
class CollectionView;
class ImageUpload;
class TableView;

class NewSubSkView : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kSlotCount = 7;
    static constexpr int kOrderNumberTag = 9870;
    static constexpr int kSubmitTag = 9871;
    static constexpr double kRowHeight = 37;

    NewSubSkView();
    ~NewSubSkView() override;

    // The order id; set by the creator before the push.
    QString task_id;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void getData();
    void updateUI();

    // Rows.
    int rowCount(int section) const;
    double rowHeight(int section, int row) const;
    QWidget *rowCell(int section, int row);
    void didSelectRow(int section, int row);

    // Proof slots.
    QWidget *setCollectionView();
    int slotCount() const;
    QString slotName(int slot) const;
    void didSelectSlot(int slot);
    void getImageFromIpc();
    // Whether a picked picture is on its way to the storage.
    bool uploading() const;
    void slotStored(const QString &address);

    // Submission.
    void submit_btn_event();
    void Skfinal_sub();
    void showAlert(const QString &message);
    void enterOrderNumber();
    void orderNumberConfirmed(const QString &text);

    freetrial::Stage picType = freetrial::Stage::Browse;
    bool loaded = false;
    freetrial::TrialOrderDetail dataTaskDic;
    // The slot store: the picture shown while a slot has no address (and as
    // placeholder while its address loads), and the slot's address (empty:
    // the slot is not filled).
    QList<QImage> imageArr;
    QStringList imageUrlArr;
    int indexPic = 100;
    QStringList NewOrderName;
    QStringList NewFinOrderName;

    QPointer<TableView> tabview;
    QPointer<CollectionView> conllectionView;
    QPointer<Button> btn;
    std::unique_ptr<ImageUpload> upload;
    // What the member typed last into the order-number alert.
    QString typedOrderNumber;

private:
    // The slot (and stage) the picture on its way was picked for.
    struct PendingUpload {
        int slot = 0;
        freetrial::Stage stage = freetrial::Stage::None;
    };
    std::optional<PendingUpload> m_upload;
    bool m_contentGrew = false;
    bool isOrderStage() const
    {
        return picType == freetrial::Stage::Order || picType == freetrial::Stage::Review;
    }
    void sendSubmission(Endpoint endpoint, const QVariantMap &params);
    // The stage button does nothing while a submission is on its way.
    InFlight m_submission;
    QWidget *headerCell();
    QWidget *browseRow(int row);
    QWidget *orderRow(int row);
    QWidget *slotRow();
};

#pragma once
// The buyer-show hall, first tab ("任务大厅") of the buyer-show two-tab
// bar: the missions the server offers, ten to a page, as a two-column grid
// of cards. A card opens the mission detail; the back arrow closes the
// whole two-tab bar.
//
// Paging: a header pull asks for page 1 and replaces the grid, a footer
// pull asks for the page after the last one that brought cards. The page
// number moves on only when a page arrives with cards, and a reply that a
// newer header pull has overtaken is dropped.
#include "missions/buyershow/BuyerShowRecords.h"
#include "platform/ViewController.h"

#include <QList>
#include <QPointer>

class CollectionView;
class RefreshHeader;

class NewBuyViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 10;
    static constexpr qint64 kRefreshDelayMs = 2000;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Requests page `page` (1: the first page, replacing the grid).
    void task_going(int page);
    // Dismisses the presented two-tab bar, then sets the light status bar.
    void backAction();
    void setupHeader();
    void setupFooter();
    void updataWindows();
    void openItem(int item);

    QPointer<CollectionView> conllectionView;
    QList<buyershow::BuyerShowMission> dataArr;
    // The last page that arrived with cards ("1" when the view loads).
    QString pn = QStringLiteral("1");

    RefreshHeader *header() const { return m_header; }
    RefreshHeader *footer() const { return m_footer; }

private:
    QWidget *card(int item);
    RefreshHeader *m_header = nullptr;
    RefreshHeader *m_footer = nullptr;
    quint64 m_generation = 0;
};

#pragma once
// "试客任务": the grid of free trials on offer, first tab of the free-trial
// two-tab bar. Two columns of trial cards, ten trials a page; a pull at the
// top reloads the first page, a pull past the end appends the next one. A
// tap opens the trial; the back arrow closes the whole two-tab bar.
#include "missions/freetrial/EmptyListNotice.h"
#include "missions/freetrial/TrialRecords.h"
#include "platform/ViewController.h"

#include <QList>
#include <QPointer>

class CollectionView;
class RefreshHeader;

class New_SK_View : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 10;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Asks for page `page` (1 from the header, the next page from the footer).
    void task_going(int page);
    void setupHeader();
    void setupFooter();
    void updataWindows();
    // Dismisses the presented two-tab bar, then sets the light status bar.
    void backAction();
    void openItem(int index);

    QPointer<CollectionView> conllectionView;
    QPointer<RefreshHeader> header;
    QPointer<RefreshHeader> footer;
    QList<freetrial::TrialItem> dataArr;
    // The last page shown (0 before the first page arrives).
    int pn = 0;
    EmptyListNotice notice;

private:
    QWidget *cellForItem(int index);
    void pageArrived(int page, const QList<freetrial::TrialItem> &items);
    // The request whose reply counts; replies of earlier requests are dropped.
    quint64 m_sent = 0;
};

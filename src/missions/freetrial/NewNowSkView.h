#pragma once
// "我的参与": the member's free-trial applications by status, second tab of
// the free-trial two-tab bar. Five status tabs over a table of
// applications, ten a page; a pull at the top reloads the first page of the
// selected tab, a pull past the end appends its next page. A row whose
// order accepts proof opens the application's detail.
#include "missions/freetrial/EmptyListNotice.h"
#include "missions/freetrial/TrialRecords.h"
#include "platform/ViewController.h"

#include <QList>
#include <QPointer>

class RefreshHeader;
class ScrollView;
class TableView;

class NewNowSkView : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 10;
    static constexpr double kRowHeight = 76;

    void viewDidLoad() override;

    // Asks for page `page` of the selected tab.
    void check_buy_task(int page);
    // The member taps status tab `index` (0..4).
    void btn(int index);
    void setupHeader();
    void setupFooter();
    void updataWindows();
    void openRow(int row);

    QPointer<ScrollView> bnt_scroll;
    QPointer<TableView> tabview;
    QPointer<RefreshHeader> header;
    QPointer<RefreshHeader> footer;
    QList<freetrial::TrialOrder> SKData;
    // The tab the rows on screen belong to.
    int rowsTab = 0;
    // The selected tab.
    int num = 0;
    // The last page shown of the selected tab (0 before its first page).
    int pn = 0;
    double offset = 0;
    EmptyListNotice notice;

private:
    QWidget *cellForRow(int row);
    void pageArrived(int tab, int page, const QList<freetrial::TrialOrder> &rows);
    void makeTable();
    quint64 m_sent = 0;
};

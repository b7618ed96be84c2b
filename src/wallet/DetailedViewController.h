#pragma once
// The ledger tab ("明细"): under its top bar "收支明细", a fixed header row
// and the money log of the last 90 days as a two-level tree, one summary
// row "最近3个月" that opens and closes over one row per entry (date,
// income, expense). Reloads when its view loads and on every tap of its tab
// (the notification "DetailedView"); each load rebuilds the table, closed.
#include "platform/ViewController.h"
#include "wallet/LTTreeViewNode.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QPointer>

class TableView;
class QWidget;
class LTTreeView_LEVEL1_Cell;
struct IndexPath;

class DetailedViewController : public ViewController
{
    Q_OBJECT
public:
    // The log asked for reaches 90 days back.
    static constexpr qint64 kRangeSeconds = 7776000;
    static constexpr int kPageSize = 200;
    static constexpr int kHeaderTableTag = 3000;
    static constexpr qint64 kArrowAnimationMs = 350;

    void viewDidLoad() override;

    // Observer of "DetailedView": reloads the money log.
    void DetailedView();
    // Sends the money-log request.
    void caiwu();
    // Replaces the ledger table and fills it from all_year_arr.
    void mm();
    // Builds the tree from all_year_arr.
    void addTestData();
    // The day ("yyyy-MM-dd", device time zone) of a createTs in milliseconds.
    static QString getShowDateWithTime(const QJsonValue &createTs);
    // The walks over the tree: plain, and with the node at `row` flipped.
    void reloadDataForDisplayArray();
    void reloadDataForDisplayArrayChangeAt(qint64 row);
    // Turns a summary row's arrow to the absolute angle (radians).
    void rotateArrow(LTTreeView_LEVEL1_Cell *cell, double angle);
    // Selects the home tab.
    void back_main();

    QPointer<TableView> DetailTabView;
    QPointer<TableView> myTableView;
    QJsonArray all_year_arr;
    QList<LTTreeViewNodePtr> dataArray;
    QList<LTTreeViewNodePtr> arr_model_two;
    QList<LTTreeViewNodePtr> displayArray;

private:
    void DingLan();
    void setUpTable(TableView *table);
    int numberOfRows(TableView *table) const;
    double heightForRow(TableView *table) const;
    QWidget *cellForRow(TableView *table, const IndexPath &path);
    void didSelectRow(TableView *table, const IndexPath &path);

    // The summary rows share one arrow turn between reloads, as one reused
    // cell would keep it; a new ledger table starts it at 0.
    double m_level1ArrowAngle = 0;
};

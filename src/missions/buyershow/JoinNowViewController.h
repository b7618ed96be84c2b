#pragma once
// The member's taken buyer-show missions, second tab ("我的任务") of the
// buyer-show two-tab bar, ten to a page under five status tabs. A row of
// the first tab opens the taken-mission detail; the list reloads its first
// page each time it is shown.
//
// Each request carries its status and page; a reply that a newer request
// has overtaken (another tab, a refresh, another page) is dropped, and the
// table is redrawn at each tab tap so that it never asks for a row beyond
// the selected tab's list. Any first-page reply sets the page number to 1;
// a later page moves it on only when it arrives with rows.
#include "missions/buyershow/BuyerShowRecords.h"
#include "platform/ViewController.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <array>

class Button;
class RefreshHeader;
class ScrollView;
class TableView;

class JoinNowViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 10;
    static constexpr int kButtonTagBase = 1000;
    static constexpr int kIndicatorTag = 2000;
    static constexpr qint64 kRefreshDelayMs = 2000;
    static constexpr qint64 kIndicatorMs = 200;
    // The strip scrolls to a tapped tab in 300 ms.
    static constexpr qint64 kStripScrollMs = 300;
    static constexpr double kRowHeight = 70;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void setupHeader();
    void setupFooter();
    // Requests page `page` of the selected tab's status.
    void check_buy_task(int page);
    void sip();
    void updataWindows();
    // The member taps the status button tagged `tag` (1000 to 1004).
    void btn(int tag);
    void openRow(int row);

    // The status codes and titles, tab by tab.
    static const QStringList &statusCodes();
    static const QStringList &titles();

    QPointer<ScrollView> bnt_scroll;
    QPointer<TableView> tabview;
    QStringList bnt_title;
    QString status = QStringLiteral("5");
    std::array<QList<buyershow::BuyerShowAcceptance>, 5> lists;
    // 1 after a first page, else the last later page that arrived with rows.
    QString pn = QStringLiteral("1");
    int num = 0;
    double offset = 0;

    // Where the strip scrolls to (points), animated.
    double stripOffset() const { return m_stripOffset; }
    RefreshHeader *header() const { return m_header; }
    RefreshHeader *footer() const { return m_footer; }
    const QList<buyershow::BuyerShowAcceptance> &selectedList() const { return lists[size_t(num)]; }

private:
    QWidget *row(int index);
    void scrollStripTo(double x);
    RefreshHeader *m_header = nullptr;
    RefreshHeader *m_footer = nullptr;
    quint64 m_latest = 0;
    double m_stripOffset = 0;
};

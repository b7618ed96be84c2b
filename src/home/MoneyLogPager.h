#pragma once
// The money log of a date range, read page by page for the home tab's
// income figures (/FinanceController/userMoneyEditLog, "pn" from "1",
// "ps" "200").
//
// Each entry reaches the caller once per load, whatever the server does
// with the pages: an entry is known by its "id" when the record has one,
// else by the whole record, and one seen on an earlier page is skipped
// (an entry credited between two page requests pushes the last entry of a
// page onto the next one; a server that ignores "pn" sends page 1 again).
// Paging stops at the first page that is short, not an array, or brings
// no entry not seen before, and in any case after kMaxPages pages.
//
// Why kMaxPages is 5: 5 pages of 200 are 1,000 entries in one range, and
// the longest range is a month; a member's log gets an entry per
// commission, check-in bonus or withdrawal, so 1,000 a month is more than
// thirty every day. A load of the home tab reads two ranges (the month
// and the week), so it sends at most 10 money-log requests, however the
// server answers. A range that still has full pages of new entries after
// that is summed over those 1,000 entries and the cut is logged.
#include <QJsonValue>
#include <QString>

#include <functional>
#include <memory>

class ViewController;
struct HttpError;

namespace MoneyLogPager {

inline constexpr int kPageSize = 200;
inline constexpr int kMaxPages = 5;

struct Range {
    QString startDate; // "yyyy-MM-dd" (the month's range starts on day "00")
    QString endDate;
};

// Reads the range for `screen` (kept alive until the last reply). Every
// entry not seen before goes to addEntry, in the order of the pages; once
// paging stops, finished runs. A transport failure of any page runs failed
// instead, and finished does not run: the figures keep their values.
void load(std::shared_ptr<ViewController> screen, Range range, std::function<void(const QJsonValue &entry)> addEntry,
          std::function<void()> finished, std::function<void(const HttpError &)> failed);

// What makes two entries of a reply the same entry: "id:<digits>" for a
// record with an id, else "record:<compact JSON>" of the whole value.
QString identity(const QJsonValue &entry);

} // namespace MoneyLogPager

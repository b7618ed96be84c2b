/*
 * Pages through the money log by chaining requests. load packs the screen, the range and the three
 * callbacks into one shared Load, and fetch sends one page, then either sends the next page from
 * its reply or ends the load. Each reply lambda holds the Load, so it outlives load's return. Its
 * seen set carries identity keys across every page of that load. Pages go out one at a time, each
 * only after the reply before it.
 */
#include "home/MoneyLogPager.h"

#include "common/road/ScreenRequest.h"
#include "platform/Log.h"
#include "platform/ViewController.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace MoneyLogPager {

namespace {

// State of one load, shared by all of its page requests; seen holds the identity key of each entry
// already passed to addEntry.
struct Load {
    std::shared_ptr<ViewController> screen;
    Range range;
    std::function<void(const QJsonValue &)> addEntry;
    std::function<void()> finished;
    std::function<void(const HttpError &)> failed;
    QSet<QString> seen;
};

void fetch(const std::shared_ptr<Load> &load, int page)
{
    const QVariantMap params{{QStringLiteral("startDate"), load->range.startDate},
                             {QStringLiteral("endDate"), load->range.endDate},
                             {QStringLiteral("pn"), QString::number(page)},
                             {QStringLiteral("ps"), QString::number(kPageSize)}};
    ScreenRequest(Endpoint::FinanceController_userMoneyEditLog)
        .params(params)
        .from(load->screen)
        .onReply([load, page](const ReplyEnvelope &reply) {
            const QJsonValue res = reply.res();
            const QJsonArray entries = Json::array(res);
            // Counts the entries of this page that are new to the load: a server that sends page 1
            // again yields 0 here, and paging ends.
            int fresh = 0;
            for (const QJsonValue &entry : entries) {
                const QString key = identity(entry);
                if (load->seen.contains(key))
                    continue;
                load->seen.insert(key);
                ++fresh;
                load->addEntry(entry);
            }
            // Only a full page of entries not seen before may have a next one.
            const bool more = res.isArray() && entries.size() >= kPageSize && fresh > 0;
            // Example: if pages 1 to 5 are all full and new, page 5 has more set but is not below
            // kMaxPages, so no page 6 is sent; the cut is logged and finished runs.
            if (more && page < kMaxPages) {
                fetch(load, page + 1);
                return;
            }
            if (more)
                qCInfo(lcHome).noquote() << QStringLiteral("money log %1..%2: stopped after %3 pages")
                                                .arg(load->range.startDate, load->range.endDate)
                                                .arg(kMaxPages);
            load->finished();
        })
        .onFailure([load](const HttpError &error) { load->failed(error); })
        .send();
}

} // namespace

QString identity(const QJsonValue &entry)
{
    const QJsonValue id = Json::at(entry, QStringLiteral("id"));
    const QString idText = Json::idText(id); // empty for a missing, null or empty id
    if (!idText.isEmpty())
        return QStringLiteral("id:") + idText;
    // Without a usable id, the key is the compact JSON of the record wrapped in a one-element
    // array, since QJsonDocument holds only an array or an object. Two records that serialize
    // alike share one key, and only the first reaches addEntry.
    return QStringLiteral("record:")
        + QString::fromUtf8(QJsonDocument(QJsonArray{entry}).toJson(QJsonDocument::Compact));
}

void load(std::shared_ptr<ViewController> screen, Range range, std::function<void(const QJsonValue &entry)> addEntry,
          std::function<void()> finished, std::function<void(const HttpError &)> failed)
{
    auto state = std::make_shared<Load>();
    state->screen = std::move(screen);
    state->range = std::move(range);
    state->addEntry = std::move(addEntry);
    state->finished = std::move(finished);
    state->failed = std::move(failed);
    // Numbering starts at 1, the server's first "pn".
    fetch(state, 1);
}

} // namespace MoneyLogPager

// The server's own helpers for ./run and the story tests: approving the
// pending shop accounts, and reading the captcha and SMS codes handed out.
#include "Routes.h"
#include "Store.h"

#include <QUrlQuery>

namespace testserver {

// These are plain-text routes for scripts. The captcha routes answer 404 when nothing has been
// handed out. /_admin/smsCode answers 200 with an empty body for a mobile that was never sent a
// code.
void registerAdminRoutes(Store &)
{
    registerRoute(QStringLiteral("/_admin/approveAccounts"), false, [](const RecordedRequest &, RouteContext &ctx) {
        // Replies with the number approvePending returned, followed by a newline, such as "3\n".
        const int count = ctx.store.approvePending();
        return plain(200, QByteArray::number(count) + '\n');
    });
    registerRoute(QStringLiteral("/_admin/captcha"), false, [](const RecordedRequest &rq, RouteContext &ctx) {
        // The session id is read fully decoded from the query. It is looked up in the server's
        // session map, so the code returned is the one that session's next doLogin must match.
        const QString sid = QUrlQuery(rq.query).queryItemValue(QStringLiteral("session"), QUrl::FullyDecoded);
        const auto it = ctx.state.sessions.constFind(sid);
        if (it == ctx.state.sessions.constEnd() || it->captcha.isEmpty())
            return plain(404, "no captcha for this session\n");
        return plain(200, it->captcha.toLatin1() + '\n');
    });
    registerRoute(QStringLiteral("/_admin/smsCode"), false, [](const RecordedRequest &rq, RouteContext &ctx) {
        const QString mobile = QUrlQuery(rq.query).queryItemValue(QStringLiteral("mobile"));
        return plain(200, ctx.state.lastSmsByMobile.value(mobile).toUtf8());
    });
    registerRoute(QStringLiteral("/_admin/lastCaptcha"), false, [](const RecordedRequest &, RouteContext &ctx) {
        if (ctx.state.lastCaptcha.isEmpty())
            return plain(404, "no captcha handed out yet\n");
        return plain(200, ctx.state.lastCaptcha.toLatin1() + '\n');
    });
}

} // namespace testserver

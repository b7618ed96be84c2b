/*
 * Checks a server-supplied address before handing it to the platform opener: it must parse in
 * strict mode and have a scheme in the caller's set, and an http or https address must also have a
 * host.
 */
#include "common/ServerLink.h"

#include "platform/Application.h"
#include "platform/Log.h"

#include <QUrl>

namespace ServerLink {

QStringList webSchemes()
{
    return {QStringLiteral("http"), QStringLiteral("https")};
}

bool open(const QString &address, const QStringList &schemes)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    // The scheme is lowered once, so the case-sensitive webSchemes lookup below still matches
    // "HTTPS".
    const QString scheme = url.scheme().toLower();
    bool allowed = url.isValid() && !scheme.isEmpty() && schemes.contains(scheme, Qt::CaseInsensitive);
    if (allowed && webSchemes().contains(scheme))
        allowed = !url.host().isEmpty();
    if (!allowed) {
        // The scheme only: the rest of a refused link may carry anything.
        qCInfo(lcApp).noquote() << "link from the server not opened; scheme:"
                                << (scheme.isEmpty() ? QStringLiteral("(none)") : scheme.left(20));
        return false;
    }
    return Application::shared().openURL(url);
}

} // namespace ServerLink

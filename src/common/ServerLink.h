#pragma once
// Opening links that came from the server (the download address of a new
// version, the QQ group, the Taobao hand-off): a link reaches the
// platform's URL opener only when it is a well-formed URL whose scheme is
// one the feature needs. Anything else (file:, javascript:, smb:, a broken
// text) is logged and not opened.
#include <QString>
#include <QStringList>

namespace ServerLink {

// Web pages: "http" and "https".
QStringList webSchemes();

// Hands `address` to the URL opener when its scheme (compared without case)
// is in `schemes`; an http or https address also needs a host. Answers
// whether it was handed over.
bool open(const QString &address, const QStringList &schemes);

} // namespace ServerLink

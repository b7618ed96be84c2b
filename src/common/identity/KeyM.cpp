/*
 * Stores one QVariant per service name in the platform keychain as a small archive: a mark, a
 * format byte, then the value in Qt 6.0 data-stream form. save() archives and writes, and load()
 * reads and unarchives. load() turns a missing item or unreadable bytes into an invalid QVariant
 * and logs a reason for unreadable bytes. deleteItem() removes the item. In every keychain call
 * the service string is used as the account too.
 */
#include "common/identity/KeyM.h"

#include "platform/Keychain.h"
#include "platform/Log.h"

#include <QDataStream>
#include <QIODevice>

namespace {

// Archive layout: a four-byte mark, a format number, then the object as a
// QVariant in Qt's data-stream format.
const QByteArray kArchiveMark("KeyM", 4);
// readArchive refuses any other number, so changing this makes every item written with the old
// number load as "unknown archive format".
constexpr quint8 kArchiveFormat = 1;
// Pinned so that bytes written under one Qt release read back under another; archive() and
// readArchive() must use the same version.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

} // namespace

QVariantMap KeyM::getKeychainQuery(const QString &service)
{
    return QVariantMap{
        {QStringLiteral("class"), QStringLiteral("generic password")},
        {QStringLiteral("service"), service},
        {QStringLiteral("account"), service},
        {QStringLiteral("accessibility"), QStringLiteral("after first unlock")},
    };
}

QByteArray KeyM::archive(const QVariant &object)
{
    QByteArray bytes = kArchiveMark;
    bytes.append(char(kArchiveFormat));
    QDataStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
    out.setVersion(kStreamVersion);
    out << object;
    return bytes;
}

std::optional<QVariant> KeyM::readArchive(const QByteArray &bytes, QString *reason)
{
    auto fail = [reason](const QString &why) -> std::optional<QVariant> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    // Five bytes: the four mark bytes plus the format byte. The serialized QVariant starts right
    // after them.
    const qsizetype header = kArchiveMark.size() + 1;
    if (bytes.size() < header || !bytes.startsWith(kArchiveMark))
        return fail(QStringLiteral("not an archive"));
    if (quint8(bytes.at(kArchiveMark.size())) != kArchiveFormat)
        return fail(QStringLiteral("unknown archive format %1").arg(quint8(bytes.at(kArchiveMark.size()))));

    QDataStream in(bytes.sliced(header));
    in.setVersion(kStreamVersion);
    QVariant object;
    in >> object;
    // A truncated or corrupt stream leaves a non-Ok status. Bytes left over after one whole
    // QVariant are refused too, so an archive holds exactly one value.
    if (in.status() != QDataStream::Ok)
        return fail(QStringLiteral("archive is damaged"));
    if (!in.atEnd())
        return fail(QStringLiteral("archive has trailing bytes"));
    return object;
}

void KeyM::save(const QString &service, const QVariant &object)
{
    // One write replaces the earlier item of the same service and account,
    // so a failed write leaves the earlier item in place.
    Keychain::writeSync(service, service, archive(object));
}

QVariant KeyM::load(const QString &service)
{
    const std::optional<QByteArray> bytes = Keychain::readSync(service, service);
    if (!bytes)
        return {};
    QString reason;
    const std::optional<QVariant> object = readArchive(*bytes, &reason);
    // An unreadable item is logged and answered as absent, but it stays in the keychain until
    // save() or deleteItem() replaces or removes it.
    if (!object) {
        qCWarning(lcApp).noquote() << QStringLiteral("Unarchive of %1 failed: %2").arg(service, reason);
        return {};
    }
    return *object;
}

void KeyM::deleteItem(const QString &service)
{
    Keychain::removeSync(service, service);
}

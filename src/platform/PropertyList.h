#pragma once
// Property-list files (XML plists through libplist). Reading is forgiving: a
// missing, unreadable or non-dictionary file reads as "no dictionary", never
// a crash; so does a hostile one (a NUL inside a string or key, nesting
// deeper than 256 levels, a reference cycle, offsets out of bounds, more
// than 16 MB). Binary lists are read by a bounded reader of our own, XML by
// libplist once a scan has shown it safe for it. Writing is atomic and
// private to the user.
#include <QString>
#include <QVariant>
#include <optional>

class PropertyList
{
public:
    // The file's top-level dictionary, or nothing when the file is missing,
    // unreadable or holds something else than a dictionary.
    static std::optional<QVariantMap> readDictionary(const QString &path);
    // Writes the dictionary as an XML plist, atomically (temp file + rename).
    // A durable write also waits until the bytes are on the disk; small
    // state files that are rewritten often (user defaults) skip that wait.
    enum class Durability { Durable, Fast };
    static bool writeDictionary(const QString &path, const QVariantMap &dict,
                                Durability durability = Durability::Durable);

    // Writes an array as an XML plist, atomically and durably.
    static bool writeArray(const QString &path, const QVariantList &array);

    static constexpr qsizetype kMaxBytes = 16 * 1024 * 1024;

    static QByteArray toXml(const QVariantMap &dict);
    static std::optional<QVariant> parse(const QByteArray &data);
};

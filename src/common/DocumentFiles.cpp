/*
 * Resolves Documents file names to full paths, and reads and writes the login marker in
 * data2.plist through PropertyList, changing only the "sta" key.
 */
#include "common/DocumentFiles.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"

namespace DocumentFiles {

QString path(const QString &name)
{
    return Paths::documentFile(name);
}

} // namespace DocumentFiles

namespace LoginMarker {

bool isSet()
{
    const auto dict = PropertyList::readDictionary(DocumentFiles::path(DocumentFiles::data2()));
    // A missing or unreadable file counts as logged out.
    return dict && dict->contains(DocumentFiles::Key::sta());
}

void set()
{
    const QString path = DocumentFiles::path(DocumentFiles::data2());
    QVariantMap dict = PropertyList::readDictionary(path).value_or(QVariantMap());
    dict.insert(DocumentFiles::Key::sta(), QStringLiteral("yes"));
    if (!PropertyList::writeDictionary(path, dict))
        qCWarning(lcAccounts) << "Could not write the login marker";
}

void clear()
{
    const QString path = DocumentFiles::path(DocumentFiles::data2());
    auto dict = PropertyList::readDictionary(path);
    // Nothing is written when the file cannot be read, so a missing file is not created by a
    // logout.
    if (!dict)
        return;
    dict->remove(DocumentFiles::Key::sta());
    PropertyList::writeDictionary(path, *dict);
}

} // namespace LoginMarker

/*
 * Keeps one process-wide key/value map, read lazily from defaults.plist under the library folder
 * and written back on synchronize. m_onDisk and m_onDiskPath record what the file last held, so an
 * identical write can be skipped. reset clears all of this, so the next access reads the file
 * again and recreates the folder.
 */
#include "platform/UserDefaults.h"

#include "platform/Paths.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QFile>

#include <optional>

UserDefaults &UserDefaults::standard()
{
    static UserDefaults defaults;
    return defaults;
}

QString UserDefaults::path() const
{
    // The path is worked out on every call, and a folder different from the last one is created
    // and narrowed again.
    const QString dir = QDir(Paths::library()).filePath(QStringLiteral("Preferences"));
    // Private to the user, like the rest of the data folder (an older,
    // wider folder is narrowed too); made once per folder and process.
    if (m_madeDir != dir) {
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_madeDir = dir;
    }
    return QDir(dir).filePath(QStringLiteral("defaults.plist"));
}

void UserDefaults::load()
{
    if (m_loaded)
        return;
    const QString file = path();
    const std::optional<QVariantMap> stored = PropertyList::readDictionary(file);
    // A missing or unreadable file gives an empty map with no disk path, so the first synchronize
    // always writes.
    m_values = stored.value_or(QVariantMap{});
    m_onDisk = m_values;
    m_onDiskPath = stored ? file : QString();
    m_loaded = true;
}

QVariant UserDefaults::value(const QString &key)
{
    load();
    return m_values.value(key);
}

QString UserDefaults::string(const QString &key)
{
    return value(key).toString();
}

void UserDefaults::setValue(const QString &key, const QVariant &value)
{
    load();
    m_values.insert(key, value);
}

void UserDefaults::remove(const QString &key)
{
    load();
    m_values.remove(key);
}

bool UserDefaults::synchronize()
{
    load();
    const QString file = path();
    // The write is skipped only when the path, the values and the file's existence all match. A
    // file deleted in the meantime is written again.
    if (file == m_onDiskPath && m_values == m_onDisk && QFile::exists(file))
        return true;
    // On failure the on-disk record is left as it was, so the next synchronize tries again.
    if (!PropertyList::writeDictionary(file, m_values, PropertyList::Durability::Fast))
        return false;
    m_onDisk = m_values;
    m_onDiskPath = file;
    return true;
}

void UserDefaults::reset()
{
    m_loaded = false;
    m_values.clear();
    m_onDisk.clear();
    m_onDiskPath.clear();
    m_madeDir.clear();
}

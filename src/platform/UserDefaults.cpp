#include "platform/UserDefaults.h"

#include "platform/Paths.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QFile>

UserDefaults &UserDefaults::standard()
{
    static UserDefaults defaults;
    return defaults;
}

QString UserDefaults::path() const
{
    const QString dir = QDir(Paths::library()).filePath(QStringLiteral("Preferences"));
    // Private to the user, like the rest of the data folder (an older,
    // wider folder is narrowed too); made once per folder and process.
    static QString made;
    if (dir != made) {
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        made = dir;
    }
    return QDir(dir).filePath(QStringLiteral("defaults.plist"));
}

void UserDefaults::load()
{
    if (m_loaded)
        return;
    m_values = PropertyList::readDictionary(path()).value_or(QVariantMap{});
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
    return PropertyList::writeDictionary(path(), m_values, PropertyList::Durability::Fast);
}

void UserDefaults::reset()
{
    m_loaded = false;
    m_values.clear();
}

/*
 * Resolves the data root in priority order (setDataRoot override, then TASKAPP_HOME, then the
 * platform's generic data folder plus taskapp) and creates Documents and Library beneath it on
 * demand with owner-only permissions.
 */
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>

namespace {
QString &rootOverride()
{
    static QString root;
    return root;
}

// Each folder is made and its mode set once per process: the helpers run on
// every file lookup, and the launch path looks up many files.
QString ensurePrivateDir(const QString &path)
{
    static QMutex mutex;
    static QSet<QString> made;
    QMutexLocker lock(&mutex);
    if (made.contains(path))
        return path;
    // Only successful creations are remembered, so a failed mkpath is tried again on the next
    // lookup.
    if (QDir().mkpath(path)) {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        made.insert(path);
    }
    return path;
}
} // namespace

QString Paths::dataRoot()
{
    // An empty override counts as none, so setDataRoot with empty text restores the environment
    // and default lookup.
    if (!rootOverride().isEmpty())
        return rootOverride();
    const QString env = qEnvironmentVariable("TASKAPP_HOME");
    if (!env.isEmpty())
        return env;
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("taskapp"));
}

void Paths::setDataRoot(const QString &dir)
{
    rootOverride() = dir;
}

QString Paths::documents()
{
    // The root is created through the helper first so it too gets owner-only permissions, not the
    // default mode mkpath would give it.
    ensurePrivateDir(dataRoot());
    return ensurePrivateDir(QDir(dataRoot()).filePath(QStringLiteral("Documents")));
}

QString Paths::documentFile(const QString &name)
{
    return QDir(documents()).filePath(name);
}

QString Paths::library()
{
    ensurePrivateDir(dataRoot());
    return ensurePrivateDir(QDir(dataRoot()).filePath(QStringLiteral("Library")));
}

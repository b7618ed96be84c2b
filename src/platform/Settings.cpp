/*
 * Resolves each setting by a fixed precedence: in-memory overrides, command-line values, an
 * environment variable when the key has one, the user settings file, then the resource defaults.
 * Both files are read on the first lookup that reaches them and are cached in one process-wide
 * state until reload() drops them. applyArguments fills the command-line map and the settings-file
 * path, then reloads so the new path takes effect. The URL helpers build addresses from these
 * values and read a scheme key as https only on a case-insensitive match.
 */
#include "platform/Settings.h"

#include "platform/Paths.h"

#include <QHash>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QDir>
#include <QFile>
#include <optional>

namespace {

// Ties a key to its INI path (section/name) and, for some keys, to an environment variable; a
// nullptr env means the environment cannot set that key.
struct KeyInfo {
    SettingKey key;
    const char *path;
    const char *env;
};

const KeyInfo kKeys[] = {
    {SettingKey::WebHost, "server/web_host", "TASKAPP_WEB_HOST"},
    {SettingKey::WebScheme, "server/web_scheme", "TASKAPP_WEB_SCHEME"},
    {SettingKey::ServerBaseUrl, "server/base_url", "TASKAPP_SERVER"},
    {SettingKey::StorageApiHost, "storage/api_host", "TASKAPP_STORAGE_API_HOST"},
    {SettingKey::StorageBucket, "storage/bucket", "TASKAPP_STORAGE_BUCKET"},
    {SettingKey::StoragePublicHost, "storage/public_host", "TASKAPP_STORAGE_PUBLIC_HOST"},
    {SettingKey::StorageScheme, "storage/scheme", "TASKAPP_STORAGE_SCHEME"},
    {SettingKey::AnalyticsAppKey, "kits/analytics_app_key", nullptr},
    {SettingKey::ShareAppKey, "kits/share_app_key", nullptr},
    {SettingKey::QqAppId, "kits/qq_app_id", nullptr},
    {SettingKey::QqAppKey, "kits/qq_app_key", nullptr},
    {SettingKey::WechatAppId, "kits/wechat_app_id", nullptr},
    {SettingKey::WechatAppSecret, "kits/wechat_app_secret", nullptr},
    {SettingKey::BundleVersion, "app/bundle_version", nullptr},
    {SettingKey::SystemVersion, "app/system_version", nullptr},
};

// Linear search of kKeys, so every SettingKey must have a row here.
const KeyInfo &info(SettingKey key)
{
    for (const auto &k : kKeys)
        if (k.key == key)
            return k;
    Q_UNREACHABLE();
}

// Overrides and arguments are keyed by int(SettingKey); the optional file caches tell "not read
// yet" apart from "read and empty".
struct State {
    QHash<int, QString> overrides;
    QHash<int, QString> arguments;
    QString settingsFile;
    std::optional<QHash<QString, QString>> defaults;
    std::optional<QHash<QString, QString>> user;
};

State &state()
{
    static State s;
    return s;
}

// A missing file or empty path gives an empty map, which the caller still caches, so a file
// created later is seen only after reload().
QHash<QString, QString> readIni(const QString &path)
{
    QHash<QString, QString> out;
    if (path.isEmpty() || !QFile::exists(path))
        return out;
    QSettings ini(path, QSettings::IniFormat);
    for (const QString &k : ini.allKeys())
        out.insert(k, ini.value(k).toString());
    return out;
}

// A --settings path wins over TASKAPP_SETTINGS, which wins over settings.ini under the data root.
QString userSettingsFile()
{
    State &s = state();
    if (!s.settingsFile.isEmpty())
        return s.settingsFile;
    const QString env = qEnvironmentVariable("TASKAPP_SETTINGS");
    if (!env.isEmpty())
        return env;
    return QDir(Paths::dataRoot()).filePath(QStringLiteral("settings.ini"));
}

} // namespace

QString Settings::value(SettingKey key)
{
    State &s = state();
    const int k = int(key);
    if (s.overrides.contains(k))
        return s.overrides.value(k);
    if (s.arguments.contains(k))
        return s.arguments.value(k);
    const KeyInfo &ki = info(key);
    // A variable set to an empty value counts as unset and falls through to the files.
    if (ki.env) {
        const QString env = qEnvironmentVariable(ki.env);
        if (!env.isEmpty())
            return env;
    }
    if (!s.user)
        s.user = readIni(userSettingsFile());
    // Presence decides: a key in the user file with an empty value still hides the default.
    if (s.user->contains(QLatin1String(ki.path)))
        return s.user->value(QLatin1String(ki.path));
    if (!s.defaults)
        s.defaults = readIni(QStringLiteral(":/config/settings.ini"));
    // Only BundleVersion falls back to the build-time macro when the defaults lack it; any other
    // missing key yields an empty QString.
    if (key == SettingKey::BundleVersion && !s.defaults->contains(QLatin1String(ki.path)))
        return QStringLiteral(TASKAPP_BUNDLE_VERSION);
    return s.defaults->value(QLatin1String(ki.path));
}

void Settings::setOverride(SettingKey key, const QString &value)
{
    state().overrides.insert(int(key), value);
}

void Settings::clearOverrides()
{
    state().overrides.clear();
}

void Settings::reload()
{
    state().user.reset();
    state().defaults.reset();
}

void Settings::applyArguments(const QStringList &args)
{
    State &s = state();
    // Reads option/value pairs; the i + 1 bound ignores a trailing option with no value, and a
    // repeated option keeps its last value. Example: [--server, X, --settings] sets ServerBaseUrl
    // to X and leaves the file path unchanged.
    for (int i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--server"))
            s.arguments.insert(int(SettingKey::ServerBaseUrl), args[i + 1]);
        else if (args[i] == QLatin1String("--settings"))
            s.settingsFile = args[i + 1];
    }
    // Drops the cached files so the next lookup reads the newly named settings file.
    reload();
}

namespace {
QString schemePrefix(SettingKey key)
{
    const bool tls = Settings::value(key).trimmed().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    return tls ? QStringLiteral("https://") : QStringLiteral("http://");
}
} // namespace

QString Settings::storageUploadUrl()
{
    return schemePrefix(SettingKey::StorageScheme) + value(SettingKey::StorageApiHost) + QLatin1Char('/')
           + value(SettingKey::StorageBucket);
}

QString Settings::storagePublicPrefix()
{
    return schemePrefix(SettingKey::StorageScheme) + value(SettingKey::StoragePublicHost) + QLatin1Char('/');
}

QString Settings::webPrefix()
{
    return schemePrefix(SettingKey::WebScheme) + value(SettingKey::WebHost);
}

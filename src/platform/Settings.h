#pragma once
// Typed table of the client's settings. Defaults come from the settings file
// shipped in the resources; a user settings file, the file named by
// TASKAPP_SETTINGS, environment variables (TASKAPP_SERVER) and command-line
// options override them. Tests override single keys in memory.
#include <QString>
#include <QStringList>

enum class SettingKey {
    WebHost,            // the product's web host, shown to merchants
    WebScheme,          // "http" (default) or "https", for links to the web host
    ServerBaseUrl,      // "http://" + host, no trailing slash
    StorageApiHost,     // cloud storage form-upload host (host[:port])
    StorageBucket,      // bucket name
    StoragePublicHost,  // bucket's public host (host[:port])
    StorageScheme,      // "http" (default) or "https", for both storage hosts
    AnalyticsAppKey,
    ShareAppKey,
    QqAppId,
    QqAppKey,
    WechatAppId,
    WechatAppSecret,
    BundleVersion,      // the client's own version ("CFBundleVersion")
    SystemVersion,      // the OS version text the client reports it runs on
};

class Settings
{
public:
    static QString value(SettingKey key);
    static void setOverride(SettingKey key, const QString &value);
    static void clearOverrides();
    // Reads overrides from the command line: --server URL, --settings FILE.
    static void applyArguments(const QStringList &args);
    // Forget cached files (tests switch settings files between cases).
    static void reload();

    // The schemes are "http" unless the setting says "https" (any other
    // text reads as "http").
    static QString storageUploadUrl();    // scheme + "://" + api host + "/" + bucket
    static QString storagePublicPrefix(); // scheme + "://" + public host + "/"
    static QString webPrefix();           // scheme + "://" + web host
};

#pragma once
// The server's base URL. A request's URL is main_url() followed by the
// endpoint's path ("/Login/doLogout"), joined by plain concatenation.
#include <QString>

class Url
{
public:
    // The process-wide instance, created (thread-safely) on first call with
    // main_url read from the settings (SettingKey::ServerBaseUrl).
    static Url &sharedManager();

    // "http://" + host, no path and no trailing slash. Trailing slashes in
    // the configured value are dropped, so that main_url() + "/path" never
    // holds a doubled slash.
    QString main_url() const { return m_mainUrl; }
    void setMain_url(const QString &url) { m_mainUrl = url; }

    // Tests point the client at a new server per test: re-reads the setting
    // into the existing instance. The client itself never calls it.
    static void resetForTesting();

private:
    Url();
    static QString readSetting();
    QString m_mainUrl;
};

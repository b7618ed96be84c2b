/*
 * Reads the server base URL once from the settings, trimmed and stripped of trailing slashes, into
 * one shared instance. setMain_url and resetForTesting can later overwrite it.
 */
#include "common/road/Url.h"

#include "platform/Settings.h"

Url::Url()
    : m_mainUrl(readSetting())
{
}

Url &Url::sharedManager()
{
    static Url instance; // C++ guarantees a thread-safe one-time creation
    return instance;
}

QString Url::readSetting()
{
    QString url = Settings::value(SettingKey::ServerBaseUrl).trimmed();
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

void Url::resetForTesting()
{
    sharedManager().m_mainUrl = readSetting();
}

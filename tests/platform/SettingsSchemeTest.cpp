// The storage hosts and the web host take their scheme from the settings:
// http unless https is asked for, so a TLS deployment works end to end.
#include "platform/Settings.h"

#include <gtest/gtest.h>

TEST(SettingsSchemeTest, HostsTakeTheirSchemeFromTheSettings)
{
    const struct
    {
        const char *scheme; // nullptr: not set
        const char *prefix;
    } cases[] = {
        {nullptr, "http://"}, {"http", "http://"}, {"https", "https://"},
        {" HTTPS ", "https://"}, {"file", "http://"}, {"javascript", "http://"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scheme ? c.scheme : "unset");
        Settings::clearOverrides();
        Settings::setOverride(SettingKey::StorageApiHost, "up.example:8080");
        Settings::setOverride(SettingKey::StoragePublicHost, "img.example");
        Settings::setOverride(SettingKey::StorageBucket, "b");
        Settings::setOverride(SettingKey::WebHost, "www.example");
        if (c.scheme) {
            Settings::setOverride(SettingKey::StorageScheme, c.scheme);
            Settings::setOverride(SettingKey::WebScheme, c.scheme);
        }
        const QString prefix = QString::fromLatin1(c.prefix);
        EXPECT_EQ(Settings::storageUploadUrl(), prefix + "up.example:8080/b");
        EXPECT_EQ(Settings::storagePublicPrefix(), prefix + "img.example/");
        EXPECT_EQ(Settings::webPrefix(), prefix + "www.example");
    }
    Settings::clearOverrides();
}

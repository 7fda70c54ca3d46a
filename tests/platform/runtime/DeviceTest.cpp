/*
 * Checks what the app reports about its surroundings: languages from the environment, answers that
 * depend on the device kind, the app's identity and dates in a locale's style. Device keeps
 * overrides in static state, so tests that set them call reset before they end.
 */
#include "platform/runtime/AppDescriptor.h"
#include "platform/runtime/DateFormatter.h"
#include "platform/runtime/Device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

using platform::Device;
using platform::DeviceKind;

namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    // A null value removes the variable. The old value is copied before the change, because the
    // pointer from getenv may not survive it. The name is kept as a pointer and must outlive this
    // object, as a literal does.
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // An empty old_ means the variable did not exist, so it is removed again and not set to an
    // empty text.
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace

TEST(Device, PreferredLanguagesComeFromLanguageThenLang)
{
    struct Case {
        const char* language;
        const char* lang;
        std::vector<std::string> expected;
    };
    // LANGUAGE is a list split at colons and comes before LANG. Codeset and modifier are cut off
    // and the underscore becomes a hyphen, so "el_GR.UTF-8@euro" gives "el-GR". C and POSIX name
    // no language, and a repeated one is listed once.
    const Case cases[] = {
        {"fr_FR:nl", "de_DE.UTF-8", {"fr-FR", "nl", "de-DE"}},
        {nullptr, "el_GR.UTF-8@euro", {"el-GR"}},
        {nullptr, "C.UTF-8", {}},
        {"", "POSIX", {}},
        {"nl_NL", "nl_NL.UTF-8", {"nl-NL"}},
    };
    Device::reset();
    for (const auto& c : cases) {
        ScopedEnv language("LANGUAGE", c.language);
        ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(Device::preferredLanguages(), c.expected) << (c.language ? c.language : "-") << " / " << c.lang;
    }
    Device::setPreferredLanguages({"fr-FR", "nl-NL"});
    EXPECT_EQ(Device::preferredLanguages(), (std::vector<std::string>{"fr-FR", "nl-NL"}));
    // The locale is the first preferred language.
    EXPECT_EQ(Device::locale(), "fr-FR");
    Device::reset();
}

TEST(Device, KindDecidesTheOperatingSystemAnswers)
{
    EXPECT_EQ(Device::kindFromName("ipad"), DeviceKind::IPad);
    EXPECT_EQ(Device::kindFromName("tv"), std::nullopt);
    Device::reset();
    EXPECT_TRUE(Device::isDesktop());
    EXPECT_EQ(Device::platformCode(), "LNX");
    Device::setKind(DeviceKind::IPad);
    EXPECT_NE(Device::osName().find("iPad"), std::string::npos);
    EXPECT_TRUE(Device::isIOS());
    Device::setKind(DeviceKind::Phone);
    EXPECT_NE(Device::osName().find("Android"), std::string::npos);
    EXPECT_EQ(Device::osName().find("iPad"), std::string::npos);
    EXPECT_FALSE(Device::isDesktop());
    Device::reset();
}

TEST(AppDescriptor, IdAndTheBuildsVersion)
{
    EXPECT_EQ(platform::AppDescriptor::appID(), "com.orvane.quibly.go");
    EXPECT_TRUE(std::regex_match(platform::AppDescriptor::appVersion(), std::regex(R"(\d+\.\d+\.\d+)")));
}

TEST(DateFormatter, MediumDateInTheLocalesStyle)
{
    const double march5th2024 = 1709640000000;  // 2024-03-05T12:00:00Z
    EXPECT_EQ(platform::DateFormatter("en-US", "UTC").formatMediumDate(march5th2024), "Mar 5, 2024");
    EXPECT_EQ(platform::DateFormatter("de-DE", "UTC").formatMediumDate(march5th2024), "05.03.2024");
    // Noon UTC plus 12 hours is midnight on 6 March, which is 14:00 in this UTC+14 zone.
    EXPECT_EQ(platform::DateFormatter("en-US", "Pacific/Kiritimati").formatMediumDate(march5th2024 + 12 * 3600e3), "Mar 6, 2024");
}

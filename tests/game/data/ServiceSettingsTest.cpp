/*
 * Checks the service settings, which are shared static state: the defaults fill fifteen known
 * keys, an argument of the form key=value may replace a known key but cannot add one, and a reset
 * brings the defaults back.
 */
#include "game/data/ServiceSettings.h"

#include <gtest/gtest.h>

using game::ServiceSettings;

TEST(ServiceSettings, DefaultsFileDefinesTheKeysAndOverridesReplaceKnownOnes)
{
    ServiceSettings::reset();
    for (const char* key : {"albumServer", "analyticsUrlFormat", "tallyhawkProjectID", "GOOGLE_PLAY_OAUTH2_CLIENT_ID", "appID_iOS",
                            "appID_Android", "feedbackAddress", "privacyPage", "photoServiceHome", "photoServicePortrait",
                            "photoServiceUnknownProfile", "androidLeaderboardClassicGlobal", "androidLeaderboardClassicClub",
                            "androidLeaderboardBonusGlobal", "androidLeaderboardBonusClub"})
        EXPECT_FALSE(ServiceSettings::get(key).empty()) << key;
    EXPECT_EQ(ServiceSettings::keys().size(), 15u);
    // The project ID is filled in at this placeholder.
    EXPECT_NE(ServiceSettings::analyticsUrlFormat().find("{0}"), std::string::npos);
    EXPECT_EQ(ServiceSettings::tallyhawkProjectID().size(), 8u);
    EXPECT_EQ(ServiceSettings::appIDiOS().size(), 10u);
    EXPECT_EQ(ServiceSettings::googlePlayOAuth2ClientID().size(), 12u);
    EXPECT_EQ(ServiceSettings::get("androidLeaderboardBonusClub").size(), 18u);

    EXPECT_TRUE(ServiceSettings::setFromArgument("albumServer=http://127.0.0.1:8080"));
    EXPECT_EQ(ServiceSettings::albumServer(), "http://127.0.0.1:8080");
    // Nothing after the equals sign is a valid value: the setting becomes empty and does not fall
    // back to its default.
    EXPECT_TRUE(ServiceSettings::setFromArgument("feedbackAddress="));
    EXPECT_EQ(ServiceSettings::feedbackAddress(), "");
    // Keys are case-sensitive, and a refused argument stores nothing, so get() on that key gives
    // an empty string.
    EXPECT_FALSE(ServiceSettings::setFromArgument("albumserver=typo"));
    EXPECT_FALSE(ServiceSettings::setFromArgument("no equals sign"));
    EXPECT_EQ(ServiceSettings::get("albumserver"), "");
    ServiceSettings::reset();
    EXPECT_NE(ServiceSettings::albumServer(), "http://127.0.0.1:8080");
}

/*
 * Builds image credits from two JSON values, one for the origin and one for the author, and checks
 * the five texts they yield. Each item is judged on its own: a usable one is kept as written,
 * while a missing, empty, wrongly typed or non-web one is replaced by its fallback without
 * affecting its neighbours.
 */
#include "game/data/ImageCredits.h"

#include "game/data/ServiceSettings.h"

#include <gtest/gtest.h>

using game::ImageCredits;
using game::ServiceSettings;

TEST(ImageCredits, EveryMissingOrEmptyItemTakesItsFallback)
{
    const std::string home = ServiceSettings::photoServiceHome();
    const std::string portrait = ServiceSettings::photoServicePortrait();
    const std::string profile = ServiceSettings::photoServiceUnknownProfile();
    // An empty fallback could not be told apart from an item that was simply left empty, so the
    // test stops here if one is.
    ASSERT_FALSE(home.empty() || portrait.empty() || profile.empty());
    struct Case {
        const char* origin;
        const char* author;
        std::string originName, originUrl, authorName, portraitUrl, profileUrl;
    } cases[] = {
        {R"({"name": "Shots", "url": "https://shots.example"})",
         R"({"name": "Ann", "profile_image_url": "https://shots.example/ann.jpg", "profile_url": "https://shots.example/@ann"})",
         "Shots", "https://shots.example", "Ann", "https://shots.example/ann.jpg", "https://shots.example/@ann"},
        // No author at all.
        {R"({"name": "Shots", "url": "https://shots.example"})", "null", "Shots", "https://shots.example", "unknown", portrait,
         profile},
        // A name without a URL.
        {R"({"name": "Shots"})", R"({"name": "Ann"})", "Shots", home, "Ann", portrait, profile},
        // Empty texts and wrong types count as missing.
        {R"({"name": "", "url": 5})", R"({"name": ["Ann"], "profile_image_url": ""})", "unknown", home, "unknown", portrait,
         profile},
        {"[1, 2]", R"("Ann")", "unknown", home, "unknown", portrait, profile},
        // Addresses that are no web pages are never fetched or opened.
        {R"({"name": "Disk", "url": "file:///etc/passwd"})",
         R"j({"name": "Eve", "profile_image_url": "file:///home/me/secret.png", "profile_url": "javascript:alert(1)"})j", "Disk",
         home, "Eve", portrait, profile},
        {R"({"url": "HTTP://SHOTS.EXAMPLE"})", R"({"profile_url": "https://"})", "unknown", "HTTP://SHOTS.EXAMPLE", "unknown",
         portrait, profile},
    };
    for (const Case& c : cases) {
        // The text null parses to a JSON null, so the constructor also has to cope with values
        // that are not objects.
        ImageCredits credits(nlohmann::json::parse(c.origin), nlohmann::json::parse(c.author));
        EXPECT_EQ(credits.originName(), c.originName) << c.origin;
        EXPECT_EQ(credits.originUrl(), c.originUrl) << c.origin;
        EXPECT_EQ(credits.authorName(), c.authorName) << c.author;
        EXPECT_EQ(credits.authorProfileImageUrl(), c.portraitUrl) << c.author;
        EXPECT_EQ(credits.authorProfileUrl(), c.profileUrl) << c.author;
    }
}

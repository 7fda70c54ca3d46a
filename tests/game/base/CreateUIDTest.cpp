/*
 * Checks the two ways of calling createUID(): with a seed, the same length and seed give the same
 * text, up to 43 characters; without one, the text is random and 16 characters long by default.
 * Both must consist of letters and digits, which lettersAndDigits() decides.
 */
#include "game/base/createUID.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

using game::createUID;

namespace {

// Empty text passes, so the callers check the size first. The lambda takes an unsigned char
// because std::isalnum is undefined for negative values.
bool lettersAndDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

} // namespace

TEST(CreateUID, SeededIdentifiersAreFixed)
{
    // Player IDs are stored in this form on every device: these must never change.
    EXPECT_EQ(createUID(16, "guest"), "hJg8YPfarcHLhphi");
    // The long identifier does not begin with the short one for the same seed, so cutting down a
    // longer result does not give the stored 16-character form.
    EXPECT_EQ(createUID(43, "guest"), "gWK3U4JtcdLOI73yLMFnG0q2OcPvOoRCIZMg8R5w1xk");
    EXPECT_EQ(createUID(16, "G:123456789"), "Phs5u0fKzxBYa0ZV");
    EXPECT_EQ(createUID(16, "G:123456789"), createUID(16, "G:123456789"));
}

TEST(CreateUID, SeededIdentifiersHoldNoSymbolsAtAnyLength)
{
    for (std::size_t length = 1; length <= 43; ++length) {
        for (const char* seed : {"", "guest", "a", "player-7"}) {
            std::string uid = createUID(length, seed);
            ASSERT_EQ(uid.size(), length);
            ASSERT_TRUE(lettersAndDigits(uid)) << uid;
        }
    }
}

TEST(CreateUID, LengthLimits)
{
    EXPECT_EQ(createUID(0), "");
    EXPECT_EQ(createUID(0, "seed"), "");
    EXPECT_EQ(createUID(43, "seed").size(), 43u);
    try {
        createUID(44, "seed");
        FAIL();
    } catch (const std::length_error& error) {
        EXPECT_STREQ(error.what(), "Maximum length of seeded UID is 43 characters");
    }
    // Unseeded identifiers have no such limit.
    EXPECT_EQ(createUID(100).size(), 100u);
}

TEST(CreateUID, RandomIdentifiersAreLettersAndDigits)
{
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        std::string uid = createUID();
        ASSERT_EQ(uid.size(), 16u);
        ASSERT_TRUE(lettersAndDigits(uid)) << uid;
        seen.insert(uid);
    }
    // With 16 letters and digits there are 62^16 possible texts, so a repeat among 2000 random
    // ones would point to a broken generator, not to chance.
    EXPECT_EQ(seen.size(), 2000u);
    for (std::size_t length = 1; length < 8; ++length)
        EXPECT_EQ(createUID(length).size(), length);
}

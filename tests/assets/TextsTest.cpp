/*
 * Checks the translation tables under the assets' text folder against the catalog, which names the
 * languages and the text ids. The catalog is checked first for its own size and content, then each
 * listed language for having the same ids, then its placeholders and tags against English. English
 * itself is pinned by a list of quoted texts. The helpers read the JSON at each call, so the tests
 * share no state and can run in any order.
 */
#include "AssetTree.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace assets_test;

namespace {

// Placeholders ({0}, {1}, ...) and markup tags (<b>, </b>, <br>) of a text, sorted, so
// that a translation may reorder them but must keep every one.
std::multiset<std::string> tokens(const std::string& text)
{
    // "{1} costs <b>{0}</b>" yields four tokens: {1}, <b>, {0} and </b>. A self-closing tag such
    // as <br/> does not match, because the pattern allows only letters before the closing bracket.
    static const std::regex token(R"(\{\d+\}|</?[A-Za-z]+>)");
    std::multiset<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator(); ++it)
        out.insert(it->str());
    return out;
}

nlohmann::json language(const std::string& code) { return readJson(assetsDir() / "text" / (code + ".json")); }

std::vector<std::string> languages() { return catalog()["texts"]["languages"].get<std::vector<std::string>>(); }

} // namespace

TEST(Texts, CatalogHoldsTheHundredAndTwentySevenIdsAndThoseFormedAtRunTime)
{
    // Reading into a set drops duplicates, so the size counts distinct ids and a repeated id
    // cannot make up for a lost one.
    const auto ids = catalog()["texts"]["ids"].get<std::set<std::string>>();
    EXPECT_EQ(ids.size(), 127u);
    for (const std::string formed : catalog()["texts"]["formedAtRunTime"]) EXPECT_TRUE(ids.count(formed)) << formed;
}

TEST(Texts, EveryLanguageHasExactlyTheCatalogIdsWithNonEmptyTexts)
{
    const auto ids = catalog()["texts"]["ids"].get<std::set<std::string>>();
    for (const std::string& code : languages()) {
        SCOPED_TRACE(code);
        const nlohmann::json table = language(code);
        ASSERT_TRUE(table.is_object());
        std::set<std::string> keys;
        for (const auto& [id, text] : table.items()) {
            keys.insert(id);
            // A failed ASSERT leaves the whole test, so get<std::string>() below cannot throw on a
            // number or a nested object.
            ASSERT_TRUE(text.is_string()) << id;
            EXPECT_FALSE(text.get<std::string>().empty()) << id;
        }
        // Comparing the sets reports both an id the language lacks and one the catalog does not
        // know.
        EXPECT_EQ(keys, ids);
    }
}

TEST(Texts, TranslationsKeepThePlaceholdersAndMarkupOfEnglish)
{
    const nlohmann::json english = language("en");
    for (const std::string& code : languages()) {
        const nlohmann::json table = language(code);
        for (const auto& [id, text] : english.items()) {
            // A missing id is already reported by the test of the ids; looking it up in the const
            // table would not be allowed.
            if (table.contains(id)) {
                EXPECT_EQ(tokens(table[id]), tokens(text)) << code << ": " << id;
            }
        }
    }
}

TEST(Texts, EnglishTextsWithPlaceholdersAndMarkupReadAsTheGameQuotesThem)
{
    const nlohmann::json en = language("en");
    const std::pair<const char*, const char*> quoted[] = {
        {"bonusNoWildcardUsedForXLevels", "No wildcard for {0} levels"},
        {"classicScoreInfo", "Score calculation is based on the number of images in your album ({0})."},
        {"containsXRandomImages", "Contains {0} random images!"},
        {"findXDifferences", "Find {0} differences!"},
        {"foundXDifferences", "Found {0} differences"},
        {"imageX", "Image #{0}"},
        {"photoByName", "Photo by {0}"},
        {"priceInfo1", "On this screen, you can exchange your rings for <b>image packs</b>."},
        {"priceInfo2", "Each pack contains {0} random images and costs {1} rings."},
        {"timeXSeconds", "Time: {0} seconds"},
        {"triumph_line_2", "Check out the new {0} game mode - it contains {1} additional images we considered "
                           "too tricky for the main game."},
        {"upToXPoints", "up to {0} points"},
        {"visitOnWebsite", "Visit on {0}"},
        {"xPlusYPerImage", "{0} + {1} per image"},
        {"xPoints", "{0} points"},
    };
    for (const auto& [id, text] : quoted) EXPECT_EQ(en[id], text) << id;
    // No other English text carries a placeholder or markup.
    std::set<std::string> withTokens;
    for (const auto& [id, text] : en.items())
        if (!tokens(text).empty()) withTokens.insert(id);
    // Every quoted text holds at least one token, so once the loop above has matched them all, an
    // equal count leaves no room for another id.
    EXPECT_EQ(withTokens.size(), std::size(quoted));
}

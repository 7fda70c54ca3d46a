/*
 * Checks the static utilities of Helpers: text formatting, logging, JSON lookup, collections,
 * random numbers, dates, image regions, player identity and the move of old data files. There is
 * no fixture, so tests that change the device kind or the directories reset them at their own end.
 * Those tests use EXPECT, not ASSERT, so that a failed check does not skip the reset.
 */
#include "game/base/Helpers.h"

#include "game/base/createUID.h"
#include "platform/fs/Directories.h"
#include "platform/fs/FileSystem.h"
#include "platform/runtime/Device.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <numeric>

using game::Helpers;
using display::Rectangle;
using platform::FileSystem;

TEST(Helpers, PlaceholdersAreFilledOnceFromTheArgumentsGiven)
{
    // An index may be used more than once, and a placeholder without an argument stays as it is:
    // only {0} is given here, so {1} remains.
    EXPECT_EQ(Helpers::format("a {0} {0} {1}", 5), "a 5 5 {1}");
    EXPECT_EQ(Helpers::format("unchanged {0}"), "unchanged {0}");
    EXPECT_EQ(Helpers::format("{1}{0}", "x", "y"), "yx");
    EXPECT_EQ(Helpers::format("{0}-{1}", "{1}", "b"), "{1}-b");  // an argument is never searched
    // Numbers take their short form, so 3.0 is written as 3, and a bool is written as a word.
    EXPECT_EQ(Helpers::format("{0} {1} {2} {3} {4}", 3.0, 2.5, 0.1, -7, true), "3 2.5 0.1 -7 true");
    // Only a plain index between two braces counts. A leading zero, a sign, empty braces or a
    // missing brace leave the text unchanged.
    EXPECT_EQ(Helpers::format("{00} {+0} {} {0", 1), "{00} {+0} {} {0");
}

TEST(Helpers, LogLineForms)
{
    testsupport::LogCapture log;
    Helpers::logInfo("This is session {0} on device {1}.", 1, "abc");
    Helpers::logWarning("Could not load config file: {0}", "broken");
    // An error gives two lines, first an event with the name and message as JSON, then the [Error]
    // line. The six calls here therefore give eight lines. In the events "message" comes before
    // "name" because nlohmann::json sorts object keys.
    Helpers::logError("X", "");
    Helpers::logError("TextResourceError", "Error loading text resources for {0}: {1}", "de", "missing");
    Helpers::logEvent("TradeCanceled");
    Helpers::logEvent("ImagePackTraded", nlohmann::json{{"price", 100}});
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "[Info] This is session 1 on device abc.",
                               "[Warning] Could not load config file: broken",
                               R"([Event] Error: {"message":"","name":"X"})",
                               "[Error] X  -  ",
                               R"([Event] Error: {"message":"Error loading text resources for de: missing","name":"TextResourceError"})",
                               "[Error] TextResourceError  -  Error loading text resources for de: missing",
                               "[Event] TradeCanceled",
                               R"([Event] ImagePackTraded: {"price":100})",
                           }));
}

TEST(Helpers, PathLookupStopsAtAMissingOrFalsyValue)
{
    auto manifest = nlohmann::json::parse(R"({"thumbs":{"version":"4"},"images":{"p1":{"version":"2"}},
        "zero":0,"no":false,"empty":"","list":[{"a":"first"}]})");
    // The lookup returns a pointer, null when the path leads nowhere, so a result must be checked
    // before use unless the path is known to exist.
    EXPECT_EQ(*Helpers::getFromJson(manifest, "images/p1/version"), "2");
    EXPECT_EQ(*Helpers::getFromJson(manifest, "thumbs/version"), "4");
    EXPECT_EQ(Helpers::getFromJson(manifest, "images/p9/version"), nullptr);
    EXPECT_EQ(Helpers::getFromJson(manifest, "images/p9"), nullptr);
    // A value of 0, false or "" ends the walk and is returned itself, although the path goes on.
    // The caller gets 0 for "zero/deeper", not null, and cannot tell from it that "deeper" was
    // never looked up.
    EXPECT_EQ(*Helpers::getFromJson(manifest, "zero/deeper"), 0);
    EXPECT_EQ(*Helpers::getFromJson(manifest, "no/deeper"), false);
    EXPECT_EQ(*Helpers::getFromJson(manifest, "empty/deeper"), "");
    // In a list, the path part is the index. Index 1 lies past the end of this list and gives null
    // like a missing key.
    EXPECT_EQ(*Helpers::getFromJson(manifest, "list/0/a"), "first");
    EXPECT_EQ(Helpers::getFromJson(manifest, "list/1/a"), nullptr);
    // This form parses a document of its own and returns a value in place of a pointer. A miss is
    // therefore JSON null, and text that is not JSON throws.
    EXPECT_EQ(Helpers::getFromJsonText(R"({"a":{"b":3}})", "a/b"), 3);
    EXPECT_TRUE(Helpers::getFromJsonText(R"({"a":{"b":3}})", "a/c").is_null());
    EXPECT_THROW(Helpers::getFromJsonText("not json", "a"), nlohmann::json::parse_error);
}

TEST(Helpers, CollectionUtilities)
{
    std::vector<std::string> keys = {"first"};
    Helpers::getObjectKeys(nlohmann::json{{"b", 1}, {"a", 2}}, keys);
    // Keys are appended behind what the vector already holds. Sorting starts after "first", so the
    // test does not depend on the order in which the keys arrive.
    std::sort(keys.begin() + 1, keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"first", "a", "b"}));
    // The first list is kept as it is, with its repeated 3. Values of the second are added only if
    // not yet present: 1 is skipped and 4 goes in once.
    EXPECT_EQ(Helpers::mergeArrays<int>({3, 1, 3}, {1, 4, 4, 5}), (std::vector<int>{3, 1, 3, 4, 5}));

    std::vector<int> list(50);
    std::iota(list.begin(), list.end(), 0);
    auto shuffled = list;
    Helpers::shuffleArray(shuffled);
    EXPECT_NE(shuffled, list);  // 1 in 50! to fail by chance
    // Sorting must bring the original back, which shows that shuffling neither lost nor doubled an
    // element.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, list);
}

TEST(Helpers, RandomIntegersCoverTheHalfOpenRange)
{
    // The start values lie outside the range on the opposite sides, so the first draw replaces
    // both.
    int low = 100, high = -100;
    for (int i = 0; i < 5000; ++i) {
        int value = Helpers::getRandomInt(-10, 10);
        low = std::min(low, value);
        high = std::max(high, value);
        double number = Helpers::getRandomNumber(2, 3);
        ASSERT_GE(number, 2);
        ASSERT_LT(number, 3);
    }
    // The lower limit can be drawn and the upper one cannot. With 20 possible values, 5000 fair
    // draws miss a given one with a chance of 0.95^5000, far below 1 in 10^100.
    EXPECT_EQ(low, -10);
    EXPECT_EQ(high, 9);
}

TEST(Helpers, LaterAndSoonerDates)
{
    EXPECT_EQ(Helpers::getLaterDate(1000, 2000), 2000);
    EXPECT_EQ(Helpers::getSoonerDate(1000, 2000), 1000);
    // A missing date loses to a given one in both functions. There is no result only when both are
    // missing.
    EXPECT_EQ(Helpers::getLaterDate(std::nullopt, 5), 5);
    EXPECT_EQ(Helpers::getSoonerDate(5, std::nullopt), 5);
    EXPECT_EQ(Helpers::getLaterDate(std::nullopt, std::nullopt), std::nullopt);
}

TEST(Helpers, EscapeHtmlTrimsAndEscapes)
{
    // Spaces, tabs and line breaks go from both ends only. The characters &, < and > are replaced,
    // while both kinds of quotes stay.
    EXPECT_EQ(Helpers::escapeHtml("  Tom & <Jerry> \"the\" 'cat'\t\n"), "Tom &amp; &lt;Jerry&gt; \"the\" 'cat'");
    EXPECT_EQ(Helpers::escapeHtml(" \t "), "");
    EXPECT_EQ(Helpers::escapeHtml(""), "");
}

TEST(Helpers, VisibleImageRegion)
{
    // The image is fitted to the height of the view, so a 100 x 100 view shows 100 * 200 / 100 =
    // 200 of the 300 pixels of width. The region is centred on the last argument and kept inside
    // the image: 20 - 100 is below 0 and becomes 0, 290 - 100 = 190 is cut to 300 - 200 = 100, and
    // 150 - 100 = 50 fits.
    EXPECT_EQ(Helpers::getVisibleImageRegion(100, 100, 300, 200, 20), (Rectangle{0, 0, 200, 200}));
    EXPECT_EQ(Helpers::getVisibleImageRegion(100, 100, 300, 200, 290), (Rectangle{100, 0, 200, 200}));
    EXPECT_EQ(Helpers::getVisibleImageRegion(100, 100, 300, 200, 150), (Rectangle{50, 0, 200, 200}));
    // This view would show 400 * 200 / 100 = 800 pixels of width. The image has only 300, so the
    // region is the whole image.
    EXPECT_EQ(Helpers::getVisibleImageRegion(400, 100, 300, 200, 150), (Rectangle{0, 0, 300, 200}));
    Rectangle out{9, 9, 9, 9};
    // A rectangle passed in is filled and returned itself, so a caller can reuse one. All four old
    // values must be overwritten.
    EXPECT_EQ(&Helpers::getVisibleImageRegion(100, 100, 300, 200, 20, out), &out);
    EXPECT_EQ(out, (Rectangle{0, 0, 200, 200}));
}

TEST(Helpers, DeviceAndIdentity)
{
    platform::Device::setKind(platform::DeviceKind::IPad);
    EXPECT_TRUE(Helpers::isIPad());
    // Another tablet does not count as an iPad.
    platform::Device::setKind(platform::DeviceKind::Tablet);
    EXPECT_FALSE(Helpers::isIPad());
    platform::Device::reset();

    std::string wrapped = Helpers::wrapNativePlayerID("g12345");
    EXPECT_EQ(wrapped.size(), 16u);
    // The native ID serves as the seed, so the same ID gives the same player on each call, and the
    // tie to createUID() keeps stored IDs valid.
    EXPECT_EQ(wrapped, game::createUID(16, "g12345"));
    EXPECT_NE(wrapped, Helpers::wrapNativePlayerID("g12346"));
}

TEST(Helpers, MigrationMovesOldFilesButNeverOverwrites)
{
    testsupport::TempDir root;
    platform::Directories::useDeviceRoot(root.path());
    auto oldPlace = platform::Directories::gameCache();
    auto newPlace = platform::Directories::applicationStorage();
    // Three situations: save game a exists only in the old place, b exists in both, and the
    // settings file exists only in the old one.
    FileSystem::writeTextFileAtomic(oldPlace / "savegames/a.saveGame", "old a");
    FileSystem::writeTextFileAtomic(oldPlace / "savegames/b.saveGame", "old b");
    FileSystem::writeTextFileAtomic(newPlace / "savegames/b.saveGame", "new b");
    FileSystem::writeTextFileAtomic(oldPlace / "local.config", "old config");

    testsupport::LogCapture log;
    Helpers::migrateDataFromCacheDirToAppStorageDir();
    EXPECT_EQ(FileSystem::readTextFile(newPlace / "savegames/a.saveGame"), "old a");
    EXPECT_EQ(FileSystem::readTextFile(newPlace / "savegames/b.saveGame"), "new b");
    EXPECT_EQ(log.count("[Warning] Could not migrate save game file b.saveGame: "), 1);
    // The old folder goes as a whole, together with the copy of b that was not moved because the
    // new place already had one.
    EXPECT_FALSE(FileSystem::exists(oldPlace / "savegames"));
    EXPECT_EQ(FileSystem::readTextFile(newPlace / "local.config"), "old config");
    EXPECT_FALSE(FileSystem::exists(oldPlace / "local.config"));

    // A settings file in the new place is never replaced by an old one.
    FileSystem::writeTextFileAtomic(oldPlace / "local.config", "older config");
    Helpers::migrateDataFromCacheDirToAppStorageDir();
    EXPECT_EQ(FileSystem::readTextFile(newPlace / "local.config"), "old config");
    // Unlike the save game folder, an old settings file that could not be moved stays where it is.
    EXPECT_EQ(FileSystem::readTextFile(oldPlace / "local.config"), "older config");
    EXPECT_EQ(log.count("[Warning] Could not migrate config file: "), 1);
    // One warning for b from the first run and one for the settings from the second. The second
    // run has nothing to say about save games, as their old folder is gone.
    EXPECT_EQ(log.lines().size(), 2u);
    platform::Directories::reset();
}

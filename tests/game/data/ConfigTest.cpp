/*
 * Checks the static configuration: settings kept as zlib-compressed JSON, texts chosen by
 * preferred language, and the game modes and text formats that depend on them. Each test prepares
 * files and languages, calls init, and then compares the getters, the log and the settings file
 * read back from disk. Config holds its state for the whole process, so a test that wants to see a
 * new launch calls reset before the next init. Reset leaves the files alone, which is what lets a
 * second launch find the first one's settings.
 */
#include "game/data/Config.h"
#include "game/data/GameMode.h"

#include "platform/fs/Directories.h"
#include "platform/fs/FileSystem.h"
#include "platform/runtime/Device.h"
#include "platform/runtime/Zlib.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using game::Config;
using game::GameMode;
using nlohmann::json;
using platform::FileSystem;
using platform::Zlib;

namespace {

// A device root and an application directory with small text files of our own.
class ConfigTest : public ::testing::Test {
protected:
    // Directories and languages have to be in place before init, which reads from them. The resets
    // drop what an earlier test left in the static state.
    void SetUp() override
    {
        platform::Directories::useDeviceRoot(root.path());
        platform::Directories::setApplicationDirectory(app.path());
        platform::Device::setPreferredLanguages({"en-US"});
        // The empty "blank" entry is there to show that an empty text counts as a missing one.
        writeTexts("en", R"({"imageX":"Image #{0}","level":"Level","endlessGame":"Endless game","modeClassic":"Classic",
            "modeClassicDesc":"Find all differences before the time runs out.","modeBonus":"Lost Levels","blank":""})");
        writeTexts("nl", R"({"imageX":"Afbeelding #{0}","level":"Level"})");
        writeTexts("de", R"({"imageX": "Bild #{0}", )");  // cut short
        writeTexts("el", R"(["not", "an", "object"])");
        Config::reset();
        GameMode::resetAll();
    }
    void TearDown() override
    {
        Config::reset();
        platform::Device::reset();
        platform::Directories::reset();
    }

    void writeTexts(const std::string& language, const std::string& text)
    {
        FileSystem::writeTextFileAtomic(app / ("assets/text/" + language + ".json"), text);
    }
    // Takes the bytes as they are, so a test can write a file that is not valid zlib or JSON; the
    // overload below compresses proper settings.
    void writeSettings(const platform::Bytes& bytes) { FileSystem::writeFileAtomic(Config::settingsFile(), bytes); }
    void writeSettings(const json& settings) { writeSettings(Zlib::compress(platform::toBytes(settings.dump()))); }
    // Reads the file without going through Config, so it shows what was really saved. Malformed
    // JSON makes parse throw, which fails the test.
    json readSettings() const
    {
        auto data = Zlib::decompress(FileSystem::readFile(Config::settingsFile()));
        return json::parse(data.begin(), data.end());
    }

    testsupport::TempDir root;
    testsupport::TempDir app;
    testsupport::LogCapture log;
};

} // namespace

TEST_F(ConfigTest, FirstLaunchMakesADeviceIdAndWritesTheThirteenKeys)
{
    Config::init();
    ASSERT_EQ(Config::deviceID().size(), 16u);
    // Compares the whole log, so a first launch without a settings file must pass without a
    // warning.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[Info] This is session 1 on device " + Config::deviceID() + "."}));
    json stored = readSettings();
    EXPECT_EQ(stored.size(), 13u);
    // Comparing the whole object also catches surplus keys; their order does not matter. Optional
    // values that are unset are written as null and not left out.
    EXPECT_EQ(stored, (json{{"deviceID", Config::deviceID()},
                            {"gameModeID", "modeClassic"},
                            {"soundEnabled", true},
                            {"musicEnabled", true},
                            {"autoWildcardEnabled", false},
                            {"lastPlayerName", nullptr},
                            {"sessionCount", 1},
                            {"hasSwipedToPause", false},
                            {"hasSwipedToSkip", false},
                            {"hasUsedWildcard", false},
                            {"hasSeenBonusGameMode", false},
                            {"lastLeaderboardTimeScope", nullptr},
                            {"lastLeaderboardSocialScope", nullptr}}));

    std::string device = Config::deviceID();
    // Forgets the state in memory but not the file, so the next init acts as a second launch: the
    // count goes from 1 to 2 and the device ID stays.
    Config::reset();
    Config::init();
    EXPECT_EQ(Config::sessionCount(), 2);
    EXPECT_EQ(Config::deviceID(), device);
    EXPECT_EQ(&Config::gameMode(), &GameMode::classic());
}

TEST_F(ConfigTest, DamagedSettingsFilesGiveAWarningAndTheDefaults)
{
    // A valid file whose values differ from the defaults in ID and count, so anything taken over
    // from its truncated half would be noticed.
    auto good = Zlib::compress(platform::toBytes(R"({"deviceID":"ABCDEFGHIJKLMNOP","sessionCount":7,"soundEnabled":true})"));
    struct Case {
        std::string what;
        platform::Bytes file;
        std::string warning;
    };
    // The warning tells the stage that failed. Data that cannot be unpacked gives "load",
    // including 10 MiB of spaces that compress to very little; data that unpacks but is not a
    // usable settings object gives "parse". In the UTF-8 case, 0xC3 announces a continuation byte
    // and 0x28 is none. One wrongly typed value is enough to reject the whole file.
    const Case cases[] = {
        {"truncated", platform::Bytes(good.begin(), good.begin() + long(good.size() / 2)), "[Warning] Could not load config file: "},
        {"not zlib", platform::toBytes(R"({"deviceID":"ABCDEFGHIJKLMNOP"})"), "[Warning] Could not load config file: "},
        {"zlib bomb", Zlib::compress(platform::Bytes(10u << 20, ' ')), "[Warning] Could not load config file: "},
        {"not JSON", Zlib::compress(platform::toBytes("deviceID=ABC")), "[Warning] Could not parse config file: "},
        {"not UTF-8", Zlib::compress({'{', '"', 'd', 0xC3, 0x28, '"', ':', '1', '}'}), "[Warning] Could not parse config file: "},
        {"an array", Zlib::compress(platform::toBytes("[1,2]")), "[Warning] Could not parse config file: "},
        {"a wrong type", Zlib::compress(platform::toBytes(R"({"deviceID":"ABCDEFGHIJKLMNOP","soundEnabled":"yes"})")),
         "[Warning] Could not parse config file: "},
        {"a fraction for a count", Zlib::compress(platform::toBytes(R"({"deviceID":"ABCDEFGHIJKLMNOP","sessionCount":2.5})")),
         "[Warning] Could not parse config file: "},
        {"nested too deep", Zlib::compress(platform::toBytes(R"({"deviceID":"ABCDEFGHIJKLMNOP","x":)" + std::string(5000, '[') +
                                                               std::string(5000, ']') + "}")),
         "[Warning] Could not parse config file: "},
    };
    for (const auto& c : cases) {
        Config::reset();
        log.clear();
        writeSettings(c.file);
        Config::init();
        // Asserted, because the next check reads the first line.
        ASSERT_GE(log.lines().size(), 2u) << c.what;
        EXPECT_EQ(log.lines()[0].rfind(c.warning, 0), 0u) << c.what << ": " << log.lines()[0];
        // The defaults start at zero sessions and init counts this launch, so 1 means that nothing
        // was taken from the file.
        EXPECT_EQ(Config::sessionCount(), 1) << c.what;
        EXPECT_NE(Config::deviceID(), "ABCDEFGHIJKLMNOP") << c.what;  // a damaged file gets a new device ID
        EXPECT_TRUE(Config::soundEnabled()) << c.what;
        EXPECT_EQ(readSettings().at("deviceID"), Config::deviceID()) << c.what;  // replaced at once
    }
}

TEST_F(ConfigTest, KeysThatAreAbsentReadAsFalseZeroAndNone)
{
    // soundEnabled is left out on purpose: a missing key in an existing file reads as false,
    // although a first launch without a file starts with sound on. The unknown mode ID falls back
    // to classic, and the unknown "extra" key does no harm.
    writeSettings(json{{"deviceID", "ABCDEFGHIJKLMNOP"}, {"gameModeID", "modeWhatever"}, {"musicEnabled", true},
                       {"lastPlayerName", "Ann"}, {"sessionCount", 41}, {"extra", {1, 2}}});
    Config::init();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[Info] This is session 42 on device ABCDEFGHIJKLMNOP."}));
    EXPECT_FALSE(Config::soundEnabled());
    EXPECT_TRUE(Config::musicEnabled());
    EXPECT_EQ(Config::lastPlayerName(), "Ann");
    EXPECT_EQ(Config::lastLeaderboardTimeScope(), std::nullopt);
    EXPECT_EQ(&Config::gameMode(), &GameMode::classic());

    // A whole number is a count, also when it is written as a float.
    Config::reset();
    log.clear();
    // 3.0 is accepted as 3 and becomes session 4, whereas the 2.5 of the damaged files is refused.
    writeSettings(json::parse(R"({"deviceID": "ABCDEFGHIJKLMNOP", "sessionCount": 3.0, "soundEnabled": true})"));
    Config::init();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[Info] This is session 4 on device ABCDEFGHIJKLMNOP."}));
    EXPECT_TRUE(Config::soundEnabled());
}

TEST_F(ConfigTest, ADeviceIdThatIsNoIdentifierOfOursIsReplacedAndTheRestKept)
{
    // A file that lost its device ID would never be saved again; one whose ID cannot name
    // a record file or a saved game would never save the device's record.
    const json ids[] = {nullptr, "", "a/b", "..x", "dev ice", std::string(250, 'a'), "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNOPQ",
                        "ABCDEFGHIJKLMN_P", 42};
    // An ID is kept only if it is exactly 16 ASCII letters or digits; the list has lengths of 15
    // and 17 and a 16-character one with an underscore. The null entry stands for a file without
    // the key.
    for (const json& id : ids) {
        Config::reset();
        json settings = {{"sessionCount", 3}, {"hasUsedWildcard", true}};
        if (!id.is_null())
            settings["deviceID"] = id;
        writeSettings(settings);
        Config::init();
        std::string fresh = Config::deviceID();
        EXPECT_EQ(fresh.size(), 16u) << id;
        EXPECT_NE(json(fresh), id);
        EXPECT_EQ(fresh.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
        if (!id.is_number()) {  // a number is a wrong type: the whole file is damaged
            EXPECT_TRUE(Config::hasUsedWildcard()) << id;
            // Three stored sessions plus this launch: the other settings survive the change of ID.
            EXPECT_EQ(Config::sessionCount(), 4) << id;
        }
        // The new ID is on disk right after init, so the next launch will find it.
        EXPECT_EQ(readSettings().at("deviceID"), fresh) << id;
    }
}

TEST_F(ConfigTest, SettersSaveOnlyChanges)
{
    Config::init();
    // With the file gone, its return would reveal a save.
    FileSystem::remove(Config::settingsFile());
    // Sound, mode and player name are set to the values they already have, so nothing is written.
    // The highlight flag does change, but it is not among the stored keys and causes no save
    // either.
    Config::setSoundEnabled(true);
    Config::setGameMode(GameMode::classic());
    Config::setLastPlayerName(std::nullopt);
    Config::setHighlightDiffs(true);
    EXPECT_FALSE(FileSystem::exists(Config::settingsFile()));

    // The first real change brings the file back, with the mode stored by its ID.
    Config::setGameMode(GameMode::zen());
    EXPECT_EQ(readSettings().at("gameModeID"), "modeZen");
    Config::setLastPlayerName("Bob");
    Config::setHasSwipedToPause(true);
    Config::setLastLeaderboardSocialScope("club");
    // Read after several setters, to show that each save kept what the earlier ones had written.
    json stored = readSettings();
    EXPECT_EQ(stored.at("lastPlayerName"), "Bob");
    EXPECT_EQ(stored.at("hasSwipedToPause"), true);
    EXPECT_EQ(stored.at("lastLeaderboardSocialScope"), "club");
    EXPECT_EQ(&Config::gameMode(), &GameMode::zen());
    EXPECT_TRUE(Config::highlightDiffs());
}

TEST_F(ConfigTest, TheFirstPreferredLanguageWithTextsWins)
{
    struct Case {
        std::vector<std::string> preferred;
        std::string language;
        std::string imageX;
    };
    // Entries are tried in order. French has no text file, so Dutch wins in the first case and
    // English steps in when nothing is left. "N" and ".." are passed over as language codes, and
    // "NL" matches in spite of its capitals.
    const Case cases[] = {
        {{"fr-FR", "nl-NL"}, "nl", "Afbeelding #7"},
        {{"fr-FR"}, "en", "Image #7"},
        {{}, "en", "Image #7"},
        {{"N", "..", "NL"}, "nl", "Afbeelding #7"},
    };
    for (const auto& c : cases) {
        // Without the reset, the state of the previous case would still be there when init runs.
        Config::reset();
        platform::Device::setPreferredLanguages(c.preferred);
        Config::init();
        EXPECT_EQ(Config::activeLanguage(), c.language);
        EXPECT_EQ(Config::getText("imageX", 7), c.imageX);
    }
}

TEST_F(ConfigTest, BrokenTextsFallBackToEnglish)
{
    // Three ways to fail: JSON that breaks off, valid JSON that is an array and not an object, and
    // an empty file.
    for (std::string language : {"de", "el", "xx"}) {
        Config::reset();
        log.clear();
        if (language == "xx")
            writeTexts("xx", "");  // empty
        // The made-up region shows that only the part before the hyphen picks the file.
        platform::Device::setPreferredLanguages({language + "-ZZ"});
        Config::init();
        EXPECT_EQ(Config::activeLanguage(), language);  // kept after the fallback
        EXPECT_EQ(Config::getText("imageX", 1), "Image #1");
        ASSERT_EQ(log.lines().size(), 4u);
        EXPECT_EQ(log.lines()[0].rfind("[Event] Error: ", 0), 0u);
        EXPECT_EQ(log.lines()[1].rfind("[Error] TextResourceError  -  Error loading text resources for " + language + ": ", 0), 0u)
            << log.lines()[1];
        EXPECT_EQ(log.lines()[2], "[Info] Falling back to English texts.");
    }

    // Without English texts every lookup shows its ID.
    Config::reset();
    // Overwrites the English file, so the fallback fails as well and no texts remain.
    writeTexts("en", "{");
    platform::Device::setPreferredLanguages({"en"});
    Config::init();
    EXPECT_EQ(Config::getText("level"), "?level?");
}

TEST_F(ConfigTest, GetTextFillsPlaceholdersAndFramesMissingIDs)
{
    Config::init();
    EXPECT_EQ(Config::getText("imageX", 7), "Image #7");
    // Without arguments the placeholder stays in the text as written.
    EXPECT_EQ(Config::getText("imageX"), "Image #{0}");
    // Arguments without a placeholder are ignored, and 2.5 appears without padding zeros.
    EXPECT_EQ(Config::getText("imageX", 2.5, "surplus"), "Image #2.5");
    EXPECT_EQ(Config::getText("level"), "Level");
    EXPECT_EQ(Config::getText("nothing"), "?nothing?");
    EXPECT_EQ(Config::getText("blank"), "?blank?");
}

TEST_F(ConfigTest, ModeTextsTextFormatsAndDates)
{
    // Must stand before init, which fills in the leading of some formats. It also relies on the
    // reset in SetUp to put the value back to 0 after earlier tests.
    EXPECT_EQ(Config::TEXT_FORMAT_BIG_LIGHT.leading, 0);
    Config::init();
    EXPECT_EQ(GameMode::classic().localizedName(), "Classic");
    EXPECT_EQ(GameMode::classic().localizedDescription(), "Find all differences before the time runs out.");
    EXPECT_EQ(GameMode::bonus().localizedName(), "Lost Levels");
    // The level index counts from zero, so 2 is shown as "Level 3". Zen ignores the index and
    // shows its own text.
    EXPECT_EQ(GameMode::classic().getLevelInfoText(2), "Level 3");
    EXPECT_EQ(GameMode::bonus().getLevelInfoText(0), "Level 1");
    EXPECT_EQ(GameMode::zen().getLevelInfoText(5), "Endless game");

    EXPECT_EQ(Config::TEXT_FORMAT_BIG_LIGHT.leading, 15);
    EXPECT_EQ(Config::TEXT_FORMAT_MICRO_REGULAR.leading, 15);
    // Init does not touch every format; this one keeps 0.
    EXPECT_EQ(Config::TEXT_FORMAT_SMALL_BOLD.leading, 0);
    EXPECT_EQ(Config::TEXT_FORMAT_LEADERBOARD.leading, 8);
    EXPECT_EQ(Config::TEXT_FORMAT_TINY_BOLD.font, "Ubuntu-B");
    EXPECT_EQ(Config::TEXT_FORMAT_TINY_BOLD.size, 16);

    // The time is in milliseconds since 1970.
    EXPECT_EQ(Config::formatDate(1709640000000), "Mar 5, 2024");  // noon UTC: the 5th in every zone from -11 to +11
    EXPECT_EQ(Config::cacheDirectory(), root / "cache/com.orvane.quibly.go");
    EXPECT_EQ(Config::lastAlbumName(), "default");
}

// Whole games in the real program, headless on the virtual clock, played by the test
// player (--autoplay) for a player signed in to a folder of game services, on the level
// album: a Classic game of several levels until the game is over, back to the menu and
// into the next game; the rings and per-image statistics in the device record in the
// folder; and a second device on the same folder that sees those rings.
//
// With QUIBLY_SESSION_SHOTS set to a folder, the screenshots of play, pause, game over
// and the menu after leaving are copied there (docs/screenshots/session/ holds the ones
// that were looked at).

#include "ProgramRun.h"

#include "game/data/DeviceAlbumStats.h"
#include "game/data/ImageStats.h"
#include "game/data/SavedGameData.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <regex>

using testsupport::ProgramRun;

namespace {

// The one device record of the player in the folder.
std::optional<game::DeviceAlbumStats> deviceRecord(const std::filesystem::path& services)
{
    std::filesystem::path players = services / "players";
    if (!std::filesystem::exists(players))
        return std::nullopt;
    for (const auto& player : std::filesystem::directory_iterator(players))
        for (const auto& file : std::filesystem::directory_iterator(player.path() / "savedgames"))
            if (file.path().filename().string().starts_with("albumStats_")) {
                auto expanded = game::SavedGameData::expand(platform::FileSystem::readFile(file.path()));
                if (expanded.object)
                    return game::DeviceAlbumStats::fromObject(*expanded.object);
            }
    return std::nullopt;
}

int lastGameCompleteLevel(const std::string& log)
{
    static const std::regex gameComplete(R"(\[Event\] GameComplete: \{"level":(\d+),"mode":"modeClassic"\})");
    int level = 0;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), gameComplete); it != std::sregex_iterator(); ++it)
        level = std::stoi((*it)[1]);
    return level;
}

} // namespace

TEST(SessionProgram, TheTestPlayerPlaysAClassicGameToTheEndAndAnotherDeviceSeesTheRings)
{
    ProgramRun device(true, ProgramRun::Served::LevelAlbum);
    std::filesystem::path services = device.scratch("services");
    std::filesystem::create_directories(services);
    std::vector<std::string> signedIn = {"--game-services", "folder:" + services.string(), "--player", "p1:Anna"};

    std::vector<std::string> options = {"--autoplay", "--exit-after", "900"};
    options.insert(options.end(), signedIn.begin(), signedIn.end());
    std::vector<std::string> script = {
        R"({"wait": "Activated level 1", "after": 5, "screenshot": "play.png"})",
        // The back key pauses; the rings are counted (from 1.45 s on, for 2 s at most);
        // the test player looks at them for a few seconds and continues.
        R"({"after": 0.1, "back": true})",
        R"({"after": 3.4, "screenshot": "pause.png"})",
        // The new entry's name is typed; the list unfolds (0.75 s) once the dialog has
        // gone (0.4 s), and the test player looks at it for a few seconds.
        R"({"wait": "Moving to phase: phaseSummary"})",
        R"({"wait": "Autoplay typed the name", "after": 2.5, "screenshot": "game-over.png"})",
        // The strip slides out and the menu in (0.75 s each); the next game starts a
        // second or two later.
        R"({"wait": "Autoplay leaves game 1", "after": 1.6, "screenshot": "menu.png"})",
        R"({"wait": "Autoplay starts game 2", "after": 1, "quit": true})",
    };
    ASSERT_EQ(device.run(options, script), 0) << device.process().output();
    std::string log = device.process().output();

    // Several levels, then the time ran out; back in the menu, the next game began.
    EXPECT_GE(lastGameCompleteLevel(log), 3) << log;
    EXPECT_TRUE(device.process().contains("[Info] Moving to phase: phasePause")) << log;
    EXPECT_TRUE(device.process().contains("[Info] Moving to phase: phaseExit")) << log;
    EXPECT_TRUE(device.process().contains("[Info] Autoplay starts game 2")) << log;
    EXPECT_FALSE(device.process().contains("[Error]")) << log;

    // The rings and the statistics of every image played are in this device's record.
    std::optional<game::DeviceAlbumStats> record = deviceRecord(services);
    ASSERT_TRUE(record) << log;
    EXPECT_GT(record->numCollectedRings(), 10);
    int played = 0, found = 0, gameOvers = 0;
    for (int i = 0; i < record->numImageStats(); ++i) {
        const game::ImageStats& stats = record->getImageStats(i);
        played += stats.numSessions();
        found += stats.numDiffsFound();
        gameOvers += stats.numGameOvers();
    }
    EXPECT_GE(played, lastGameCompleteLevel(log));
    EXPECT_GT(found, 4 * 2);
    EXPECT_EQ(gameOvers, 1);

    // The score is on the mode's two boards of the folder's service, with the tag "1",
    // and in the local board of the mode under the name the test player typed.
    std::int64_t score = 0;
    for (const char* board : {"quibly.go.classic", "quibly.go.classic.club"}) {
        std::filesystem::path file = services / "leaderboards" / (std::string(board) + ".json");
        ASSERT_TRUE(std::filesystem::exists(file)) << board << "\n" << log;
        nlohmann::json scores = nlohmann::json::parse(platform::FileSystem::readTextFile(file))["scores"];
        ASSERT_EQ(scores.size(), 1u) << scores;
        EXPECT_EQ(scores[0]["tag"], "1");
        EXPECT_EQ(scores[0]["alias"], "Anna");
        score = scores[0]["score"].get<std::int64_t>();
        EXPECT_GT(score, 1000);
    }
    nlohmann::json local =
        nlohmann::json::parse(platform::FileSystem::readTextFile(device.storage() / "quibly.game.data.Leaderboard.store"));
    bool entered = false;
    for (const auto& entry : local["modeClassic"])
        entered = entered || (entry.dump().find("\"Autoplayer\"") != std::string::npos &&
                              entry.dump().find(std::to_string(score)) != std::string::npos);
    EXPECT_TRUE(entered) << local.dump(1);

    for (const char* name : {"play.png", "pause.png", "game-over.png", "menu.png"}) {
        platform::Bitmap shot = platform::ImageCodec::decode(platform::FileSystem::readFile(device.scratch(name)));
        EXPECT_EQ(shot.width, 320) << name;
        if (const char* folder = std::getenv("QUIBLY_SESSION_SHOTS"))
            std::filesystem::copy_file(device.scratch(name), std::filesystem::path(folder) / name,
                                       std::filesystem::copy_options::overwrite_existing);
    }

    // The player's other device: its pause board counts the rings of both. A first run
    // finds the start button, a second starts a game and pauses it.
    ProgramRun tablet(true, ProgramRun::Served::LevelAlbum);
    ASSERT_EQ(tablet.run(signedIn, {R"({"wait": "Album activated - started main menu.", "after": 2, "texts": "menu.txt"})",
                                    R"({"after": 0.1, "quit": true})"}),
              0)
        << tablet.process().output();
    std::string menu = platform::FileSystem::readTextFile(tablet.scratch("menu.txt"));
    std::smatch start;
    ASSERT_TRUE(std::regex_search(menu, start, std::regex(R"((-?\d+) (-?\d+) (\d+) (\d+)\tStart Game)"))) << menu;
    double x = std::stod(start[1]) + std::stod(start[3]) / 2, y = std::stod(start[2]) + std::stod(start[4]) / 2;
    ASSERT_EQ(tablet.run(signedIn, {R"({"wait": "Album activated - started main menu.", "after": 2, "tap": [)" +
                                        std::to_string(x) + ", " + std::to_string(y) + "]}",
                                    R"({"wait": "Activated level 0", "after": 0.5, "back": true})",
                                    R"({"after": 1, "texts": "pause.txt"})", R"({"after": 0.1, "quit": true})"}),
              0)
        << tablet.process().output();
    std::string texts = platform::FileSystem::readTextFile(tablet.scratch("pause.txt"));
    // Built by appending: g++ 12 warns falsely (-Wrestrict) on the chained operator+.
    std::string ringsLine = "\t";
    ringsLine += std::to_string(record->numCollectedRings());
    ringsLine += '\n';
    EXPECT_NE(texts.find(ringsLine), std::string::npos) << texts;
}

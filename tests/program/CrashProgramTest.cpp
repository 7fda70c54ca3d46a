// The real program killed at the worst moments: right after a chosen file replace (the
// kill shim, preloaded) and at random moments in real time, then started again on the
// same device root. Whatever it had stored must still be readable and no ring lost.
//
// QUIBLY_CRASH_RUNS=N makes the campaign N random kills long (scripts/crashtest), and
// QUIBLY_CRASH_SEED chooses them; without, it is a short fixed one.

#include "CrashCampaign.h"
#include "ProgramRun.h"

#include "game/data/DeviceAlbumStats.h"
#include "game/data/SavedGameData.h"
#include "platform/fs/FileSystem.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

using testsupport::CrashCampaign;
using testsupport::ProgramRun;

namespace {

// The rings of the device's record as one copy holds it: the cache's or the service's.
int ringsIn(const std::filesystem::path& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("albumStats_")) {
            auto object = game::SavedGameData::expand(platform::FileSystem::readFile(entry.path())).object;
            game::DeviceAlbumStats record = game::DeviceAlbumStats::fromObject(object.value_or(nlohmann::json()));
            return int(record.numCollectedRings() - record.numSpentRings());
        }
    return -1;
}

} // namespace

TEST(CrashProgram, NoRingIsLostWhenTheProgramDiesBetweenTheTwoCopiesOfASave)
{
    // A save goes to the device's cache and to the service. The saves: the new player's
    // initial images, the first level's start, its end with the rings; the program dies
    // right after one copy of that third save landed.
    for (const char* copy : {"/savedgames/albumStats", "/savegames/albumStats"}) {
        SCOPED_TRACE(copy);
        ProgramRun device(true, ProgramRun::Served::LevelAlbum);
        std::filesystem::path services = device.scratch("services");
        std::filesystem::create_directories(services);
        std::vector<std::string> options = {"--autoplay", "--game-services", "folder:" + services.string(), "--player",
                                            "p1:Anna"};
        ASSERT_EQ(device.run(options, {}, CrashCampaign::shimEnvironment(CrashCampaign::Replace{copy, 3})), 128 + SIGKILL)
            << device.process().output();
        int stored = std::max(ringsIn(device.storage() / "savegames"), ringsIn(services / "players/p1/savedgames"));
        ASSERT_GT(stored, 0) << device.process().output();

        ASSERT_EQ(device.run(options, {R"({"wait": "Autoplay starts game 1", "after": 0.1, "quit": true})"}), 0)
            << device.process().output();
        EXPECT_GE(CrashCampaign::firstRings(device.process().output()).value_or(-1), stored) << device.process().output();
    }
}

TEST(CrashProgram, TemporariesThatADeadProcessLeftAreSweptAtTheStart)
{
    ProgramRun device(true, ProgramRun::Served::LevelAlbum);
    std::filesystem::path services = device.scratch("services");
    // What writers of a process that was killed left: the number is above any the
    // system gives, so that process is surely gone.
    const std::vector<std::filesystem::path> left = {
        device.storage() / ".local.config.tmp-99999999-0",
        device.storage() / "savegames/.albumStats_x_default_y.saveGame.tmp-99999999-3",
        device.albumStore() / "images/.image-00.atf.tmp-99999999-7",
        device.root() / "tmp/download-99999999-a1b2c3",
        services / "players/p1/savedgames/.albumStats_x_default_y.tmp-99999999-1",
    };
    const std::filesystem::path notOurs = device.storage() / "notes.tmp-99999999-0";
    for (const std::filesystem::path& file : left)
        platform::FileSystem::writeTextFileAtomic(file, "");
    platform::FileSystem::writeTextFileAtomic(notOurs, "");
    ASSERT_EQ(device.run({"--game-services", "folder:" + services.string(), "--player", "p1:Anna"},
                         {R"({"wait": "Album activated - started main menu.", "after": 0.1, "quit": true})"}),
              0)
        << device.process().output();
    for (const std::filesystem::path& file : left)
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    EXPECT_TRUE(std::filesystem::exists(notOurs));
    EXPECT_TRUE(device.process().contains("[Info] Removed 4 stale temporary file(s)."));
}

TEST(CrashProgram, ACampaignOfKillsLeavesEveryFileReadableAndLosesNoRing)
{
    const char* runs = std::getenv("QUIBLY_CRASH_RUNS");
    const char* seed = std::getenv("QUIBLY_CRASH_SEED");
    CrashCampaign campaign(ProgramRun::Clock::Real, seed ? unsigned(std::atol(seed)) : 1);
    if (runs) {
        for (int i = 0; i < std::atoi(runs); ++i)
            campaign.run(campaign.randomKill());
    } else {
        using Replace = CrashCampaign::Replace;
        // The first save reaching the service; a random moment while a new version of the
        // album comes in; the new manifest in place; the cache's copy of the save at the
        // start of a level, after the rings were counted.
        campaign.run({.replace = Replace{"/savedgames/albumStats", 1}, .seconds = 90});
        campaign.run({.seconds = 4, .newAlbum = true});
        campaign.run({.replace = Replace{"/manifest.json", 1}, .seconds = 90, .newAlbum = true});
        campaign.run({.replace = Replace{"/savegames/albumStats", 1}, .seconds = 90});
    }
    std::cout << campaign.summary() << std::endl;
    for (const std::string& problem : campaign.totals().problems)
        ADD_FAILURE() << problem;
    EXPECT_EQ(campaign.totals().unreadableFiles, 0);
    EXPECT_EQ(campaign.totals().ringsLost, 0);
    EXPECT_GT(campaign.totals().ringChecks, 0);
}

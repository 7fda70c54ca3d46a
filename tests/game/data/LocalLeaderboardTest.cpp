/*
 * Exercises the boards of local scores, which are kept by mode name in one store shared by all
 * board objects, and the file that the store is saved to. Each test works on a temporary device
 * root and begins with a reset store, because the store outlives the board objects. Several tests
 * reset it midway to make the next board read the file again.
 */
#include "game/data/GameMode.h"
#include "game/data/LocalLeaderboard.h"

#include "platform/fs/Directories.h"
#include "platform/fs/FileSystem.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>

using game::GameMode;
using game::LeaderboardEntry;
using game::LocalLeaderboard;

namespace {

class LocalLeaderboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The root has to be set first, so that the store is looked for in the temporary
        // directory.
        platform::Directories::useDeviceRoot(root.path());
        LocalLeaderboard::init();
        LocalLeaderboard::resetStore();
    }
    void TearDown() override
    {
        // Drops the boards of this test from memory before the device root is taken back. The
        // temporary directory itself goes later, with the fixture.
        LocalLeaderboard::resetStore();
        platform::Directories::reset();
    }

    static std::vector<int> scores(const LocalLeaderboard& board)
    {
        std::vector<int> list;
        for (const auto& entry : board.getEntries())
            list.push_back(entry->score);
        return list;
    }

    testsupport::TempDir root;
};

} // namespace

TEST_F(LocalLeaderboardTest, AFullBoardKeepsTheBestTwentyFive)
{
    LocalLeaderboard board("modeClassic");
    // Scores run from 1000 down to 1000 - 24 * 10 = 760. Each one is below those before it, so the
    // returned rank equals i. A later score has to beat 760 to get in.
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(board.addEntry(std::to_string(i), 1000 - i * 10), i);
    auto before = scores(board);
    EXPECT_EQ(board.addEntry("low", 750), -1);  // equal to the 25th
    EXPECT_EQ(board.addEntry("lower", 10), -1);
    EXPECT_EQ(scores(board), before);

    // 765 beats the last score of 760 and takes its place, so the count stays at 25.
    EXPECT_EQ(board.addEntry("better", 765), 24);
    EXPECT_EQ(board.numEntries(), 25);
    EXPECT_EQ(board.getEntry(24)->playerName, "better");
    // Every entry moves down one rank, which pushes "better" from 24 off the board; the ranks are
    // checked to run from 0 to 24 again.
    EXPECT_EQ(board.addEntry("best", 5000), 0);
    EXPECT_EQ(board.getEntry(0)->playerID, "local");
    for (int rank = 0; rank < 25; ++rank)
        EXPECT_EQ(board.getEntry(rank)->rank, rank);
    EXPECT_EQ(board.getEntry(25), nullptr);
    EXPECT_EQ(board.getEntry(-1), nullptr);
    // The end of the range is exclusive: ranks 2, 3 and 4. A start beyond the board gives an empty
    // list.
    EXPECT_EQ(board.getEntries(2, 5).size(), 3u);
    EXPECT_EQ(board.getEntries(2, 5)[0]->rank, 2);
    EXPECT_TRUE(board.getEntries(30).empty());
}

TEST_F(LocalLeaderboardTest, EqualScoresGoBelowAndEntriesAreTheStoredOnes)
{
    LocalLeaderboard board("modeZen");
    board.addEntry("first", 100);
    EXPECT_EQ(board.addEntry(std::nullopt, 100), 1);
    auto entry = board.getEntry(1);
    EXPECT_EQ(entry->playerName, "");
    // Changes the stored entry through the returned pointer. A board object made afterwards for
    // the same mode sees the new name without any save.
    entry->playerName = "typed later";
    EXPECT_EQ(LocalLeaderboard("modeZen").getEntry(1)->playerName, "typed later");
    EXPECT_EQ(LocalLeaderboard("modeZen").getEntry(1)->toString(), R"([LeaderboardEntry playerName="typed later" score="100" rank="1"])");
    EXPECT_EQ(LeaderboardEntry::createPlaceholder().toString(), "[LeaderboardEntry ...]");
    EXPECT_TRUE(LeaderboardEntry::createPlaceholder().isPlaceholder());
    EXPECT_EQ(LeaderboardEntry::createPlaceholder().rank, -1);

    LocalLeaderboard other("modeClassic");
    other.addEntry("x", 1);
    // Clears the entries of this mode only; the other board in the same store keeps its own.
    board.clear();
    EXPECT_EQ(board.numEntries(), 0);
    EXPECT_EQ(other.numEntries(), 1);
}

TEST_F(LocalLeaderboardTest, SavedBoardsComeBackAndAnUnreadableStoreStartsEmpty)
{
    LocalLeaderboard("modeClassic").addEntry("Ann", 1234);
    LocalLeaderboard::save();
    auto file = root / "storage/quibly.game.data.Leaderboard.store";
    ASSERT_TRUE(platform::FileSystem::exists(file));
    // Forgets the boards in memory but leaves the file, so Ann can only come from what was saved.
    LocalLeaderboard::resetStore();
    EXPECT_EQ(LocalLeaderboard("modeClassic").getEntry(0)->playerName, "Ann");

    // JSON that breaks off after the key, so it can't be parsed.
    platform::FileSystem::writeTextFileAtomic(file, "{\"modeClassic\": ");
    LocalLeaderboard::resetStore();
    // Set up before the board is used, since the store is read on that first use and must log
    // exactly one warning.
    testsupport::LogCapture log;
    EXPECT_EQ(LocalLeaderboard("modeClassic").numEntries(), 0);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("[Warning] ", 0), 0u);
}

TEST_F(LocalLeaderboardTest, ModeBoardsStartWithTheirDefaultEntries)
{
    auto bonus = GameMode::bonus().localLeaderboard();
    ASSERT_EQ(bonus.numEntries(), 10);
    EXPECT_EQ(bonus.getEntry(0)->score, 5000);
    EXPECT_EQ(bonus.getEntry(9)->score, 500);
    EXPECT_EQ(bonus.getEntry(9)->rank, 9);
    EXPECT_EQ(GameMode::classic().localLeaderboard().getEntry(0)->score, 10000);
    EXPECT_EQ(GameMode::zen().localLeaderboard().getEntry(9)->score, 1000);

    // The defaults are filled in when the mode is asked for its board and finds it empty. Classic,
    // asked a second time with its entries still there, stays at 10 and does not grow to 20.
    bonus.clear();
    EXPECT_EQ(GameMode::bonus().localLeaderboard().numEntries(), 10);  // refilled when asked again
    EXPECT_EQ(GameMode::classic().localLeaderboard().numEntries(), 10);  // not doubled
}

TEST_F(LocalLeaderboardTest, StoredNumbersBeyondAnIntAreClampedAndEntriesWithoutThemStayAsStored)
{
    // A damaged store: converting 9e77 to an int as it stands would be undefined.
    auto entry = [](const std::string& data) {
        return R"({"$type": "quibly.game.data.LeaderboardEntry", "$data": )" + data + "}";
    };
    platform::FileSystem::writeTextFileAtomic(
        root / "storage/quibly.game.data.Leaderboard.store",
        R"({"modeClassic": {"entries": [)" + entry(R"({"playerID": "local", "playerName": "Ann", "score": 9e77, "rank": -4e12})") +
            ", " + entry(R"({"playerID": "local", "playerName": "Bo", "score": "high", "rank": 1})") + "]}}");
    LocalLeaderboard board("modeClassic");
    // Only Ann is left, as Bo's score is a text and not a number. Her rank is clamped like the
    // score and is not numbered anew on loading, or it would be 0.
    ASSERT_EQ(board.numEntries(), 1);
    EXPECT_EQ(board.getEntry(0)->score, INT_MAX);
    EXPECT_EQ(board.getEntry(0)->rank, INT_MIN);
}

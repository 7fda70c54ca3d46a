/*
 * Checks the rules of the classic, zen and bonus modes: registry lookup, level times, scores,
 * image ranges and leaderboard IDs. The tests reach the modes through static accessors that return
 * the same objects on each call, so an image range or leaderboard setting changed in one test
 * would still be there in the next. The fixture therefore resets the modes after each test, and
 * tests may change them freely without undoing it themselves. Rules with numbers are checked by
 * tables of cases, with rows at and beyond the ends of the valid range.
 */
#include "game/data/BonusGameMode.h"
#include "game/data/ClassicGameMode.h"
#include "game/data/GameMode.h"
#include "game/data/ZenGameMode.h"

#include <gtest/gtest.h>

using game::GameMode;
using game::IndexRange;
using game::LeaderboardService;

namespace {

class GameModeTest : public ::testing::Test {
protected:
    // GoogleTest calls this even when an expectation in the body has failed, so a broken test does
    // not pass its changed modes on to the next.
    void TearDown() override { GameMode::resetAll(); }
};

} // namespace

TEST_F(GameModeTest, RegistryGivesOneObjectPerID)
{
    // Addresses are compared, not contents: a lookup has to give the very object the accessor
    // gives, and an unknown ID gives null.
    EXPECT_EQ(GameMode::fromID("modeClassic"), &GameMode::classic());
    EXPECT_EQ(GameMode::fromID("modeClassic"), GameMode::fromID("modeClassic"));
    EXPECT_EQ(GameMode::fromID("modeZen"), &GameMode::zen());
    EXPECT_EQ(GameMode::fromID("modeBonus"), &GameMode::bonus());
    EXPECT_EQ(GameMode::fromID("modeArcade"), nullptr);
    EXPECT_EQ(GameMode::fromID(""), nullptr);
    // The order counts too, because std::array compares element by element.
    EXPECT_EQ(GameMode::allModes(), (std::array<GameMode*, 3>{&GameMode::classic(), &GameMode::zen(), &GameMode::bonus()}));
    EXPECT_NE(dynamic_cast<game::ClassicGameMode*>(&GameMode::classic()), nullptr);
    EXPECT_NE(dynamic_cast<game::ZenGameMode*>(&GameMode::zen()), nullptr);
    EXPECT_NE(dynamic_cast<game::BonusGameMode*>(&GameMode::bonus()), nullptr);
    for (GameMode* mode : GameMode::allModes())
        EXPECT_EQ(GameMode::fromID(mode->id()), mode);
}

TEST_F(GameModeTest, LevelTimes)
{
    struct Case {
        int levelIndex;
        double seconds;
    } cases[] = {{0, 90}, {1, 75}, {8, 25}, {9, 23}, {21, 5}, {22, 4}, {100, 4}, {-5, 90}};
    // Indexes outside the table are clamped: -5 gets the 90 seconds of level 0, and 100 gets the
    // same 4 seconds as level 22.
    for (const Case& c : cases) {
        EXPECT_EQ(GameMode::classic().getLevelTime(c.levelIndex), c.seconds) << c.levelIndex;
        EXPECT_EQ(GameMode::bonus().getLevelTime(c.levelIndex), c.seconds) << c.levelIndex;
        // Zen answers -1 at each index, a marker and not a duration; callers must test for it
        // before calculating with the time.
        EXPECT_EQ(GameMode::zen().getLevelTime(c.levelIndex), -1);
    }
}

TEST_F(GameModeTest, Scores)
{
    GameMode& classic = GameMode::classic();
    GameMode& bonus = GameMode::bonus();
    struct Case {
        GameMode* mode;
        double restTime, totalTime;
        int score;
    } cases[] = {
        {&classic, 90, 90, 440}, {&classic, 45, 90, 220}, {&classic, 30, 90, 146}, {&classic, 0, 90, 0},
        {&bonus, 45, 90, 500},   {&bonus, 90, 90, 1000},  {&bonus, 1, 3, 333},
        // A level without a time has no rest-time score, never a division by zero.
        {&classic, 5, 0, 0},     {&bonus, 5, 0, 0},       {&classic, 5, -1, 0},
    };
    // With 20 as last argument the full rest time earns twice the difference score checked below,
    // and less time earns its share. Classic: 440 * 30 / 90 = 146.67 gives 146, so the fraction is
    // dropped, not rounded. Bonus: 1000 * 1 / 3 gives 333.
    for (const Case& c : cases)
        EXPECT_EQ(c.mode->getRestTimeScore(c.restTime, c.totalTime, 20), c.score) << c.mode->id() << " " << c.restTime;
    EXPECT_EQ(classic.getDifferenceScore(20), 220);
    EXPECT_EQ(bonus.getDifferenceScore(20), 500);
    EXPECT_EQ(GameMode::zen().getDifferenceScore(20), 0);
    EXPECT_EQ(GameMode::zen().getRestTimeScore(45, 90, 20), 0);
}

TEST_F(GameModeTest, RulesOfEachMode)
{
    GameMode& classic = GameMode::classic();
    GameMode& zen = GameMode::zen();
    GameMode& bonus = GameMode::bonus();
    EXPECT_EQ(classic.getNumWildcards(), 3);
    // The -1 is no real count, so code that compares or subtracts wildcards has to treat zen
    // separately.
    EXPECT_EQ(zen.getNumWildcards(), -1);
    EXPECT_EQ(bonus.getNumWildcards(), 4);
    for (GameMode* mode : {&classic, &bonus}) {
        EXPECT_FALSE(mode->canLevelsBeSkipped());
        EXPECT_TRUE(mode->hasScores());
        EXPECT_TRUE(mode->canFail());
    }
    EXPECT_TRUE(zen.canLevelsBeSkipped());
    EXPECT_FALSE(zen.hasScores());
    EXPECT_FALSE(zen.canFail());
    for (GameMode* mode : GameMode::allModes())
        EXPECT_EQ(mode->numDiffsToFind(), 4);
}

TEST_F(GameModeTest, EasyDifferencesFallWithEveryTwoFound)
{
    struct Case {
        int found, easy;
    } cases[] = {{0, 4}, {1, 4}, {2, 3}, {3, 3}, {4, 2}, {5, 2}, {7, 1}, {8, 0}, {100, 0}, {-3, 4}};
    // The result is 4 minus half the found number, rounded down and kept within 0 to 4. For 7
    // found, 7 / 2 is 3 and 1 remains; 100 stops at 0 and -3 at 4.
    for (const Case& c : cases)
        EXPECT_EQ(GameMode::classic().getMinNumberOfEasyDiffsToFind(c.found), c.easy) << c.found;
}

TEST_F(GameModeTest, ImageRangesAreSetPerMode)
{
    // (0, 0) is the range of a mode before one is set, and the value a reset brings back.
    EXPECT_EQ(GameMode::classic().imageRange(), IndexRange(0, 0));
    GameMode::classic().setImageRange(IndexRange(0, 150));
    GameMode::bonus().setImageRange(IndexRange(150, 30));
    EXPECT_EQ(GameMode::fromID("modeClassic")->imageRange(), IndexRange(0, 150));
    EXPECT_EQ(GameMode::bonus().imageRange(), IndexRange(150, 30));
    EXPECT_EQ(GameMode::zen().imageRange(), IndexRange(0, 0));
    // Called here although the fixture does it later, because the effect of the reset is itself
    // being checked.
    GameMode::resetAll();
    EXPECT_EQ(GameMode::bonus().imageRange(), IndexRange(0, 0));
}

TEST_F(GameModeTest, LeaderboardIDsFollowTheService)
{
    EXPECT_EQ(GameMode::classic().globalLeaderboardID(), "quibly.go.classic");
    EXPECT_EQ(GameMode::classic().clubLeaderboardID(), "quibly.go.classic.club");
    EXPECT_EQ(GameMode::zen().globalLeaderboardID(), "quibly.go");
    EXPECT_EQ(GameMode::zen().clubLeaderboardID(), "quibly.go.club");
    EXPECT_EQ(GameMode::bonus().globalLeaderboardID(), "quibly.go.bonus");
    EXPECT_EQ(GameMode::bonus().clubLeaderboardID(), "quibly.go.bonus.club");

    GameMode::classic().setGooglePlayLeaderboardIDs("CgkIclassicGlobal1", "CgkIclassicClub001");
    // Storing Google Play IDs changes nothing by itself; they are used only after the service is
    // switched.
    EXPECT_EQ(GameMode::classic().globalLeaderboardID(), "quibly.go.classic");
    // The service is one setting for all modes, which is why zen's answer changes below as well,
    // although only classic was given new IDs.
    GameMode::setLeaderboardService(LeaderboardService::GooglePlay);
    EXPECT_EQ(GameMode::classic().globalLeaderboardID(), "CgkIclassicGlobal1");
    EXPECT_EQ(GameMode::classic().clubLeaderboardID(), "CgkIclassicClub001");
    EXPECT_EQ(GameMode::zen().globalLeaderboardID(), "");  // Zen has no boards on Google Play
}

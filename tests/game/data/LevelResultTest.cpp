/*
 * Checks how the inputs of a finished level turn into a list of ring entries, a motivation text
 * and ring totals, and how the rest time turns into count-down steps. A table of inputs goes
 * through LevelResult::compile, and each result is compared with its expected entries, text and
 * bonus rings. The English texts are part of the expectations, so the fixture provides the game's
 * texts before a test body runs.
 */
#include "game/data/LevelResult.h"

#include "game/data/Config.h"

#include "support/GameTexts.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using game::Config;
using game::LevelResult;
using game::ResultEntry;
constexpr auto Found = ResultEntry::Kind::Found;
constexpr auto Bonus = ResultEntry::Kind::Bonus;

namespace {

// The game's own English texts, on a temporary device root.
class LevelResultTest : public ::testing::Test {
protected:
    // Declared before the texts, so it is constructed first and destroyed last and stands for
    // their whole lifetime.
    testsupport::LogCapture log;
    testsupport::GameTexts texts;
};

// Builds a won level of four differences. Callers pass taps and wildcards that add up to 4, such
// as 3 and 1. The perfect level of today counts as already had, so the daily bonus of 16 stays out
// of a case unless it clears that flag.
LevelResult::Inputs won(int unaided, int wildcards, double elapsed, double levelTime)
{
    LevelResult::Inputs in;
    in.numDiffs = 4;
    in.numDiffsFoundUnaided = unaided;
    in.numWildcardsUsed = wildcards;
    in.elapsedTime = elapsed;
    in.levelTime = levelTime;
    in.won = true;
    in.hadPerfectLevelToday = true;
    return in;
}

} // namespace

TEST_F(LevelResultTest, Compilation)
{
    // Lost with the time used up. The level bonus is the index plus one, so index 4 gives 5 rings
    // beside 1 for the tap and 16 for the beginner.
    LevelResult::Inputs lostAtFour;
    lostAtFour.numDiffs = 4;
    lostAtFour.numDiffsFoundUnaided = 1;
    lostAtFour.elapsedTime = 45;
    lostAtFour.levelTime = 45;
    lostAtFour.levelIndex = 4;
    lostAtFour.beginnerBonus = 16;

    // With no tap and no beginner bonus those entries are left out instead of appearing with 0
    // rings; index 0 still gives a level bonus of 1.
    LevelResult::Inputs lostEmpty = lostAtFour;
    lostEmpty.numDiffsFoundUnaided = 0;
    lostEmpty.beginnerBonus = 0;
    lostEmpty.levelIndex = 0;

    // Two earlier levels without a wildcard and this one make "3 levels" and 3 rings, so the bonus
    // is 16 + 4 + 3 = 23. Only one second is left, yet the text is "Perfect!" and not the close
    // call.
    LevelResult::Inputs fastDaily = won(4, 0, 10, 11);
    fastDaily.hadPerfectLevelToday = false;
    fastDaily.numLevelsSinceLastWildcard = 2;

    // Nine earlier levels and this one make ten, but the bonus is 4 rings, not 10.
    LevelResult::Inputs tenLevels = won(4, 0, 20, 90);
    tenLevels.numLevelsSinceLastWildcard = 9;

    // A level time of -1 neither prevents the speed bonus nor leads to the close call text.
    LevelResult::Inputs zenSpeed = won(4, 0, 11, -1);

    LevelResult::Inputs oneByTap = won(1, 3, 30, 90);
    LevelResult::Inputs noneByTap = won(0, 4, 30, 90);
    LevelResult::Inputs closeAverage = won(2, 2, 89, 90);

    struct Case {
        const char* name;
        LevelResult::Inputs inputs;
        std::vector<ResultEntry> entries;
        std::string motivation;
        int bonusRings;
    } cases[] = {
        {"lost at index 4",
         lostAtFour,
         {{"Found one difference", 1, Found}, {"Level bonus", 5, Bonus}, {"Beginner Bonus", 16, Bonus}},
         "The time is up!",
         21},
        {"lost with nothing found", lostEmpty, {{"Level bonus", 1, Bonus}}, "The time is up!", 1},
        {"perfect, fast, first today",
         fastDaily,
         {{"Found all differences", 4, Found},
          {"Daily bonus", 16, Bonus},
          {"Speed bonus", 4, Bonus},
          {"No wildcard for 3 levels", 3, Bonus}},
         "Perfect!",
         23},
        {"perfect, close call",
         won(4, 0, 13.5, 15),
         {{"Found all differences", 4, Found}, {"No wildcard used", 1, Bonus}},
         "That was a close call!",
         1},
        {"three taps and a wildcard", won(3, 1, 30, 90), {{"Found 3 differences", 3, Found}}, "Well done!", 0},
        {"no wildcard for 10 levels",
         tenLevels,
         {{"Found all differences", 4, Found}, {"No wildcard for 10 levels", 4, Bonus}},
         "Perfect!",
         4},
        {"zen, fast",
         zenSpeed,
         {{"Found all differences", 4, Found}, {"Speed bonus", 4, Bonus}, {"No wildcard used", 1, Bonus}},
         "Perfect!",
         5},
        {"one tap", oneByTap, {{"Found one difference", 1, Found}}, "Darn!", 0},
        {"no tap", noneByTap, {}, "Did you forget your glasses?", 0},
        {"average turns into a close call", closeAverage, {{"Found 2 differences", 2, Found}}, "That was a close call!", 0},
    };
    for (const Case& c : cases) {
        LevelResult result = LevelResult::compile(c.inputs);
        EXPECT_EQ(result.entries(), c.entries) << c.name;
        EXPECT_EQ(result.motivationText(), c.motivation) << c.name;
        EXPECT_EQ(result.numBonusRings(), c.bonusRings) << c.name;
        int all = 0;
        // The bonus count leaves out the rings for found differences, while numRings takes in
        // both, so the total is summed from the expected entries.
        for (const ResultEntry& entry : c.entries)
            all += entry.numRings();
        EXPECT_EQ(result.numRings(), all) << c.name;
    }
    EXPECT_EQ(LevelResult::compile(lostAtFour).numRings(), 22);
}

TEST_F(LevelResultTest, RestTimeCountDownSteps)
{
    struct Case {
        // The expected steps fit four times the ratio, rounded half up and held between 1 and 5:
        // 0.374 gives 1.496 and so 1, 0.375 gives 1.5 and so 2, 0.0 is raised to 1, and 1.5 gives
        // 6, held to 5.
        double ratio;
        int steps;
    } cases[] = {{0.6, 2}, {0.1, 1}, {1.0, 4}, {0.0, 1}, {0.625, 3}, {0.5, 2}, {0.374, 1}, {0.375, 2}, {1.5, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(LevelResult::restTimeCountDownSteps(c.ratio), c.steps) << c.ratio;
    // Two steps lasting 0.625 make one step 0.3125, which a double holds exactly, so comparing
    // with EXPECT_EQ works here.
    EXPECT_EQ(LevelResult::restTimeCountDownSteps(0.6) * LevelResult::COUNT_DOWN_STEP_TIME, 0.625);
    EXPECT_EQ(LevelResult::restTimeCountDownSteps(1) * LevelResult::COUNT_DOWN_STEP_TIME, 1.25);
}

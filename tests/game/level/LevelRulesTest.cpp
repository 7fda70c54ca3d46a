#include "game/level/LevelRules.h"

#include "game/data/Config.h"
#include "game/data/GameMode.h"

#include "support/GameTexts.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

using game::Config;
using game::GameMode;
using game::LevelRules;
using Find = game::LevelRules::Find;
using Outcome = game::LevelRules::Outcome;

namespace {

// The rules of a level of four differences alone, without a stage: what they tell the
// level is recorded in order. Classic's level 1 has 90 s, its level 23 4 s (a miss
// costs 0.8 s there); Zen has no time limit.
class LevelRulesTest : public ::testing::Test, public LevelRules::Listener {
protected:
    LevelRules& makeRules(GameMode& mode, int index, int numWildcards = 3)
    {
        heard.clear();
        rules.emplace(LevelRules::Definition{4, 20, numWildcards}, *this);
        rules->setup(index, mode);
        rules->startPlay();
        return *rules;
    }
    int count(const std::string& what) const { return int(std::count(heard.begin(), heard.end(), what)); }

    void onFind(int index, Find how) override
    {
        heard.push_back((how == Find::Tap ? "tap " : "wildcard ") + std::to_string(index));
    }
    void onRingEarned() override { heard.push_back("ring"); }
    void onTimeLow() override { heard.push_back("time low"); }
    void onHint(int index) override
    {
        heard.push_back("hint");
        hinted = index;
    }
    void onDecided(Find lastFind) override
    {
        heard.push_back(lastFind == Find::Tap ? "decided after a tap" : "decided after a wildcard");
    }

    testsupport::LogCapture log;
    testsupport::GameTexts texts;
    std::optional<LevelRules> rules;
    std::vector<std::string> heard;
    int hinted = -1;
};

} // namespace

TEST_F(LevelRulesTest, TheClockSignalsTimeLowOnceAndTimeUpLoses)
{
    LevelRules& r = makeRules(GameMode::classic(), 22, 0);
    EXPECT_EQ(r.totalTime(), 4);
    r.advance(0.9);
    EXPECT_EQ(count("time low"), 0);
    r.advance(0.2);
    EXPECT_NEAR(r.restTime(), 2.9, 1e-9);
    EXPECT_EQ(count("time low"), 1);
    r.advance(0.5);
    EXPECT_EQ(count("time low"), 1);
    EXPECT_FALSE(r.isDecided());
    r.advance(5);
    EXPECT_EQ(r.restTime(), 0);
    EXPECT_EQ(r.outcome(), Outcome::Lost);
    EXPECT_EQ(heard.back(), "decided after a tap");
    ASSERT_TRUE(r.result());
    // A decided level's clock stands still.
    double elapsed = r.elapsedTime();
    r.advance(1);
    r.miss();
    EXPECT_EQ(r.elapsedTime(), elapsed);
    EXPECT_EQ(count("decided after a tap"), 1);

    // A step from above the signal straight to nothing is time up only.
    LevelRules& other = makeRules(GameMode::classic(), 0, 0);
    other.advance(95);
    EXPECT_EQ(heard, std::vector<std::string>{"decided after a tap"});
}

TEST_F(LevelRulesTest, AMissCostsAFifthOfTheTimeLimit)
{
    struct Case {
        GameMode* mode;
        double penalty;
        double restAfter;
    } cases[] = {{&GameMode::classic(), 18, 72}, {&GameMode::zen(), 0, -1}};
    for (const Case& c : cases) {
        LevelRules& r = makeRules(*c.mode, 0);
        r.miss();
        EXPECT_DOUBLE_EQ(r.elapsedTime(), c.penalty);
        EXPECT_DOUBLE_EQ(r.restTime(), c.restAfter);
        EXPECT_FALSE(r.isDecided());
    }

    // With less time left than the penalty, a miss loses at once.
    LevelRules& r = makeRules(GameMode::classic(), 22);
    ASSERT_TRUE(r.tap(0));
    r.advance(3.5);
    EXPECT_EQ(count("time low"), 1);
    r.miss();
    EXPECT_EQ(r.outcome(), Outcome::Lost);
    EXPECT_EQ(r.restTime(), 0);
    EXPECT_NEAR(r.elapsedTime(), 4.3, 1e-9);
}

TEST_F(LevelRulesTest, EachDifferenceCountsOnceAndTheLastFindWins)
{
    LevelRules& r = makeRules(GameMode::classic(), 0);
    EXPECT_TRUE(r.tap(2));
    EXPECT_FALSE(r.tap(2));
    EXPECT_EQ(heard, (std::vector<std::string>{"tap 2", "ring"}));
    EXPECT_EQ(r.missingDifferences(), (std::vector<int>{0, 1, 3}));
    for (int i : r.missingDifferences())
        r.tap(i);
    EXPECT_EQ(r.outcome(), Outcome::Won);
    EXPECT_EQ(heard.back(), "decided after a tap");
    EXPECT_EQ(r.numDiffsFoundUnaided(), 4);
    EXPECT_EQ(count("ring"), 4);
    // The result counts what the level did: daily 16, speed 4, no wildcard 1.
    ASSERT_TRUE(r.result());
    EXPECT_EQ(r.result()->numBonusRings(), 21);
    EXPECT_FALSE(r.tap(0));
    EXPECT_EQ(r.useWildcard(), -1);

    // A wildcard finds a missing difference, earns no ring and is used up.
    LevelRules& w = makeRules(GameMode::classic(), 0, 1);
    int found = w.useWildcard();
    ASSERT_GE(found, 0);
    EXPECT_TRUE(w.isFound(found));
    EXPECT_EQ(heard, std::vector<std::string>{"wildcard " + std::to_string(found)});
    EXPECT_EQ(w.numWildcards(), 0);
    EXPECT_EQ(w.numWildcardsUsed(), 1);
    EXPECT_TRUE(Config::hasUsedWildcard());
    EXPECT_EQ(w.useWildcard(), -1);

    // Unlimited wildcards never run out; a win by wildcard says so.
    LevelRules& unlimited = makeRules(GameMode::zen(), 0, -1);
    for (int i = 0; i < 4; ++i)
        EXPECT_GE(unlimited.useWildcard(), 0);
    EXPECT_EQ(unlimited.numWildcards(), -1);
    EXPECT_EQ(unlimited.outcome(), Outcome::Won);
    EXPECT_EQ(heard.back(), "decided after a wildcard");
}

TEST_F(LevelRulesTest, AutomaticWildcardsAtTimeUp)
{
    struct Case {
        bool automatic;
        int wildcards;
        int used;
        Outcome outcome;
    } cases[] = {{true, 3, 3, Outcome::Won}, {true, 4, 3, Outcome::Won}, {true, 2, 2, Outcome::Lost},
                 {true, -1, 0, Outcome::Lost}, {false, 3, 0, Outcome::Lost}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wildcards);
        Config::setAutoWildcardEnabled(c.automatic);
        LevelRules& r = makeRules(GameMode::classic(), 22, c.wildcards);
        r.tap(0);
        r.advance(5);
        EXPECT_EQ(r.numWildcardsUsed(), c.used);
        EXPECT_EQ(r.outcome(), c.outcome);
        EXPECT_EQ(count("decided after a wildcard"), c.outcome == Outcome::Won);
    }
}

TEST_F(LevelRulesTest, HintsComeAfterAFifthOfTheTimeLimitThenEveryHalfOfThat)
{
    struct Case {
        GameMode* mode;
        int index;
        double first, then;
    } cases[] = {{&GameMode::classic(), 0, 18, 9}, {&GameMode::classic(), 3, 12, 6}, {&GameMode::zen(), 0, 20, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        LevelRules& r = makeRules(*c.mode, c.index);
        EXPECT_EQ(r.timeUntilNextHint(), c.first);
        r.advance(c.first - 0.1);
        EXPECT_EQ(count("hint"), 0);
        r.advance(0.2);
        EXPECT_EQ(count("hint"), 1);
        EXPECT_EQ(r.timeUntilNextHint(), c.then);
        r.advance(c.then + 0.01);
        EXPECT_EQ(count("hint"), 2);
        // A find by tap starts the full wait again; one by wildcard does not.
        r.useWildcard();
        EXPECT_EQ(r.timeUntilNextHint(), c.then);
        r.tap(r.missingDifferences().front());
        EXPECT_EQ(r.timeUntilNextHint(), c.first);
        // Hints point at what is still missing.
        r.advance(c.first + 0.1);
        EXPECT_FALSE(r.isFound(hinted));
    }
}

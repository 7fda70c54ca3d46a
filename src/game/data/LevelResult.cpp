/*
 * Turns the facts of a finished level into ring entries and a motivation text. compile adds
 * entries in display order: unaided finds, then either the consolation bonuses of a lost level or
 * the daily, speed and no-wildcard bonuses of a won one. The two sums are computed from the
 * entries on each call, so they follow later additions.
 */
#include "game/data/LevelResult.h"

#include "game/data/Config.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace game {

LevelResult LevelResult::compile(const Inputs& in)
{
    LevelResult result;
    const int n = in.numDiffs;
    const int u = in.numDiffsFoundUnaided;
    if (u > 0) {
        std::string description = u == n   ? Config::getText("foundAllDifferences")
                                  : u == 1 ? Config::getText("found1Difference")
                                           : Config::getText("foundXDifferences", u);
        result.addResultEntry(std::move(description), u, ResultEntry::Kind::Found);
    }

    bool speed = false;
    std::string_view motivation;
    if (!in.won) {
        motivation = "timeUp";
        // A lost level pays by its position: index 0 gives 1 ring, index 4 gives 5.
        result.addResultEntry(Config::getText("bonusForLevel"), in.levelIndex + 1);
        if (in.beginnerBonus > 0)
            result.addResultEntry(Config::getText("bonusForBeginners"), in.beginnerBonus);
    } else {
        // The first test keeps levels without a time limit out, as their negative levelTime would
        // otherwise always count as close.
        bool closeCall = in.levelTime > 0 && in.levelTime - in.elapsedTime < Config::MAX_REST_TIME_FOR_CLOSE_CALL;
        // The order of these tests matters when there are few differences. One find of 3 is n - 2
        // and rates average; it rates bad only from 4 differences up.
        if (u == n) {
            speed = in.elapsedTime < Config::MAX_ELAPSED_TIME_FOR_SPEED_BONUS;
            if (!in.hadPerfectLevelToday)
                result.addResultEntry(Config::getText("bonusDaily"), Config::NUM_BONUS_RINGS_FOR_DAILY_BONUS);
            motivation = "motivationPerfect";
        } else if (u == n - 1) {
            motivation = "motivationGood";
        } else if (u == n - 2) {
            motivation = "motivationAverage";
        } else if (u == 1) {
            motivation = "motivationBad";
        } else {
            motivation = "motivationTerrible";
        }
        // A close call replaces whichever text was chosen above, even the perfect one, unless the
        // speed bonus was earned.
        if (closeCall && !speed)
            motivation = "motivationCloseCall";
    }
    result.setMotivationText(Config::getText(motivation));

    if (speed)
        result.addResultEntry(Config::getText("bonusForSpeed"), Config::NUM_BONUS_RINGS_FOR_SPEED);
    if (in.won && in.numWildcardsUsed == 0) {
        // The current level counts as well, so k = 0 gives 1 ring and k = 2 gives 3, up to the
        // cap.
        int k = in.numLevelsSinceLastWildcard;
        result.addResultEntry(k == 0 ? Config::getText("bonusNoWildcardUsed")
                                     : Config::getText("bonusNoWildcardUsedForXLevels", k + 1),
                              std::min(Config::MAX_NUM_BONUS_RINGS_FOR_NO_WILDCARDS_USED, k + 1));
    }
    return result;
}

int LevelResult::restTimeCountDownSteps(double restRatio)
{
    // Adding 0.5 before floor rounds halves up: 2.5 becomes 3, while 0.3 becomes 0 and is raised
    // to 1. The cap applies before the cast, so a huge ratio cannot overflow the int.
    double steps = std::floor(restRatio * Config::MAX_TIMEBAR_FLUSH_TIME / COUNT_DOWN_STEP_TIME + 0.5);
    return steps >= 1 ? int(std::min(steps, 5.0)) : 1;
}

void LevelResult::addResultEntry(std::string description, int numRings, ResultEntry::Kind kind)
{
    entries_.emplace_back(std::move(description), numRings, kind);
}

// Leaves out the rings for found differences, which numRings includes: 3 found and 2 bonus rings
// give 2 here and 5 there.
int LevelResult::numBonusRings() const
{
    int sum = 0;
    for (const ResultEntry& entry : entries_)
        sum += entry.isBonus() ? entry.numRings() : 0;
    return sum;
}

int LevelResult::numRings() const
{
    int sum = 0;
    for (const ResultEntry& entry : entries_)
        sum += entry.numRings();
    return sum;
}

} // namespace game

/*
 * Plays one level as a race between finds, which can win it, and the clock, which can lose it.
 * Taps and wildcards both end in record, time steps and misses both end in runClock, and either
 * path may reach decide, which compiles the result and tells the listener. Once an outcome is set,
 * further taps, misses, wildcards and time steps change nothing. setup has to come before
 * startPlay, because the wait for a hint is derived from the time limit.
 */
#include "game/level/LevelRules.h"

#include "game/base/Helpers.h"
#include "game/data/Config.h"
#include "game/data/GameMode.h"

#include <algorithm>

namespace game {

LevelRules::LevelRules(const Definition& definition, Listener& listener)
    : listener_(listener), numDiffs_(definition.numDiffs), numPlayableImages_(definition.numPlayableImages),
      numWildcards_(definition.numWildcards)
{
}

void LevelRules::setup(int index, GameMode& mode)
{
    index_ = index;
    mode_ = &mode;
    totalTime_ = mode.getLevelTime(index);
    restTime_ = std::max(totalTime_, 0.0);
}

double LevelRules::defaultHintTime() const
{
    // A limit of 80 s gives a first wait of 80 / 5 = 16 s and 8 s between later hints; a limit of
    // 300 s gives 60 s, which is cut to the maximum.
    if (totalTime_ > 0)
        return std::clamp(totalTime_ / 5, Config::MIN_TIME_UNTIL_HINT_SHOWN, Config::MAX_TIME_UNTIL_HINT_SHOWN);
    return Config::MAX_TIME_UNTIL_HINT_SHOWN;
}

void LevelRules::startPlay()
{
    timeUntilNextHint_ = defaultHintTime();
}

void LevelRules::advance(double seconds)
{
    if (isDecided())
        return;
    runClock(seconds);
    elapsedTime_ += seconds;
    timeUntilNextHint_ -= seconds;
    if (timeUntilNextHint_ < 0) {
        timeUntilNextHint_ = defaultHintTime() / 2;
        // The clock may have decided the level a moment ago: no hint then.
        if (!isDecided())
            if (int index = randomMissingDifference(); index >= 0)
                listener_.onHint(index);
    }
}

void LevelRules::runClock(double seconds)
{
    if (infiniteTime() || restTime_ <= 0)
        return;
    // The old value is kept so that only the step that crosses the signal time reports it: a step
    // landing exactly on it counts, and the next one starts there and does not.
    const double previous = restTime_;
    restTime_ = std::clamp(restTime_ - seconds, 0.0, totalTime_);
    const double low = Config::TIME_LOW_SIGNAL_TIME;
    if (restTime_ == 0)
        onTimeUp();
    else if (previous > low && low >= restTime_)
        listener_.onTimeLow();
}

void LevelRules::onTimeUp()
{
    if (isDecided())
        return;
    if (Config::autoWildcardEnabled()) {
        // Unlimited wildcards are not used up automatically.
        bool used = true;
        // useWildcard returns -1 when it finds nothing, which ends the loop. Its last find may
        // already have won the level, hence the check for a decision before losing it.
        while (used && numWildcards_ > 0 && numDiffsMissing() > 0)
            used = useWildcard() >= 0;
    }
    if (!isDecided() && numDiffsMissing() > 0)
        decide(Outcome::Lost, Find::Tap);
}

void LevelRules::miss()
{
    if (isDecided())
        return;
    // The penalty enters the elapsed time first, since runClock may decide the level and the
    // result is compiled from elapsedTime_.
    const double penalty = infiniteTime() ? 0 : Config::TIME_PENALTY_RATIO * totalTime_;
    elapsedTime_ += penalty;
    runClock(penalty);
}

bool LevelRules::isFound(int index) const
{
    return std::find(foundIndices_.begin(), foundIndices_.end(), index) != foundIndices_.end();
}

std::vector<int> LevelRules::missingDifferences() const
{
    std::vector<int> missing;
    for (int i = 0; i < numDiffs_; ++i)
        if (!isFound(i))
            missing.push_back(i);
    return missing;
}

int LevelRules::randomMissingDifference() const
{
    std::vector<int> missing = missingDifferences();
    if (missing.empty())
        return -1;
    // The size is passed as the upper bound, so this relies on getRandomInt leaving that bound
    // out.
    return missing[std::size_t(Helpers::getRandomInt(0, int(missing.size())))];
}

bool LevelRules::tap(int index)
{
    if (isDecided() || isFound(index))
        return false;
    listener_.onFind(index, Find::Tap);
    record(index, Find::Tap);
    return true;
}

int LevelRules::useWildcard()
{
    if (isDecided() || numWildcards_ == 0)
        return -1;
    int index = randomMissingDifference();
    if (index < 0)
        return -1;
    // A count of -1 passes the check above and is not lowered here, so unlimited wildcards stay
    // unlimited.
    if (numWildcards_ > 0)
        --numWildcards_;
    listener_.onFind(index, Find::Wildcard);
    record(index, Find::Wildcard);
    return index;
}

void LevelRules::record(int index, Find how)
{
    // Stored before the missing ones are counted, so that the last find sees zero and wins.
    foundIndices_.push_back(index);
    if (how == Find::Tap) {
        ++numDiffsFoundUnaided_;
        timeUntilNextHint_ = defaultHintTime();
        listener_.onRingEarned();
    } else {
        ++numWildcardsUsed_;
        Config::setHasUsedWildcard(true);
    }
    if (numDiffsMissing() == 0)
        decide(Outcome::Won, how);
}

void LevelRules::decide(Outcome outcome, Find lastFind)
{
    outcome_ = outcome;
    LevelResult::Inputs inputs;
    inputs.numDiffs = numDiffs_;
    inputs.numDiffsFoundUnaided = numDiffsFoundUnaided_;
    inputs.numWildcardsUsed = numWildcardsUsed_;
    inputs.elapsedTime = elapsedTime_;
    inputs.levelTime = totalTime_;
    inputs.levelIndex = index_;
    inputs.won = outcome == Outcome::Won;
    inputs.hadPerfectLevelToday = hadPerfectLevelToday_;
    inputs.beginnerBonus = beginnerBonus_;
    inputs.numLevelsSinceLastWildcard = numLevelsSinceLastWildcard_;
    result_ = LevelResult::compile(inputs);
    listener_.onDecided(lastFind);
}

} // namespace game

#pragma once

#include "game/data/LevelResult.h"

#include <optional>
#include <vector>

// The rules of one level, with nothing drawn: the clock and its time limit, the
// differences found by tap or by wildcard, the wildcards left, the wait for the next
// hint, and the decision with the level's result. Level plays it and draws what it
// hears; its tests run it alone.
//
// The clock runs only while advance is called (the level calls it while it plays). The
// rest time falls with it and with every miss, which costs a fifth of the time limit.
// onTimeLow comes when the rest time falls to Config::TIME_LOW_SIGNAL_TIME, time up at
// zero, each at most once per crossing (a step from above the signal straight to zero
// is only time up). At time up the automatic wildcards (Config::autoWildcardEnabled)
// find what they can, and whatever is still missing loses the level; the last find wins
// it. A hint is due defaultHintTime after play began or after the last find by tap, then
// every half of that, on a difference not found yet.
//
// The listener hears each step from inside the call that caused it. Owned by the level;
// loop thread only (Config and the texts of the result belong to it).

namespace game {

class GameMode;

class LevelRules {
public:
    enum class Find { Tap, Wildcard };
    enum class Outcome { Open, Won, Lost };

    struct Definition {
        int numDiffs = 0;           // placed on the image
        int numPlayableImages = 0;  // of the album: the mode's scores grow with it
        int numWildcards = 0;       // at the start; -1: unlimited
    };

    class Listener {
    public:
        virtual ~Listener() = default;
        // A find, before it counts (the level shows its marker).
        virtual void onFind(int index, Find how) = 0;
        // A find by tap earned its ring, after it counted.
        virtual void onRingEarned() = 0;
        virtual void onTimeLow() = 0;
        virtual void onHint(int index) = 0;
        // Outcome and result are set; lastFind is how the level was won (Tap when lost).
        virtual void onDecided(Find lastFind) = 0;
    };

    LevelRules(const Definition& definition, Listener& listener);

    // The level's place in the session and the mode it plays by: its time limit.
    void setup(int index, GameMode& mode);
    // Play begins: the wait for the first hint starts.
    void startPlay();
    // Runs the clock and the wait for the next hint while the level is open.
    void advance(double seconds);
    // A tap on difference index; false when it was found already or the level is decided.
    bool tap(int index);
    void miss();
    // Finds a random missing difference with a wildcard; -1 when there is no wildcard,
    // nothing is missing or the level is decided.
    int useWildcard();

    int index() const { return index_; }
    GameMode* mode() const { return mode_; }
    Outcome outcome() const { return outcome_; }
    bool isDecided() const { return outcome_ != Outcome::Open; }
    // Present from the decision on.
    const LevelResult* result() const { return result_ ? &*result_ : nullptr; }

    int numDiffs() const { return numDiffs_; }
    const std::vector<int>& foundIndices() const { return foundIndices_; }
    bool isFound(int index) const;
    // Not yet found, in index order.
    std::vector<int> missingDifferences() const;
    int numDiffsFoundUnaided() const { return numDiffsFoundUnaided_; }
    int numWildcardsUsed() const { return numWildcardsUsed_; }
    int numWildcards() const { return numWildcards_; }
    void setNumWildcards(int value) { numWildcards_ = value; }
    bool infiniteWildcards() const { return numWildcards_ < 0; }
    int numPlayableImages() const { return numPlayableImages_; }

    // Seconds; negative: no time limit.
    double totalTime() const { return totalTime_; }
    bool infiniteTime() const { return totalTime_ < 0; }
    // Seconds left; -1 without a time limit.
    double restTime() const { return infiniteTime() ? -1 : restTime_; }
    // Seconds the clock ran, penalties included.
    double elapsedTime() const { return elapsedTime_; }
    double timeUntilNextHint() const { return timeUntilNextHint_; }
    // A fifth of the time limit within 12..20 s, 20 s without a limit.
    double defaultHintTime() const;

    // What the result adds to: set by the session before play.
    int numLevelsSinceLastWildcard() const { return numLevelsSinceLastWildcard_; }
    void setNumLevelsSinceLastWildcard(int value) { numLevelsSinceLastWildcard_ = value; }
    bool hadPerfectLevelToday() const { return hadPerfectLevelToday_; }
    void setHadPerfectLevelToday(bool value) { hadPerfectLevelToday_ = value; }
    int beginnerBonus() const { return beginnerBonus_; }
    void setBeginnerBonus(int value) { beginnerBonus_ = value; }

private:
    void runClock(double seconds);
    void onTimeUp();
    void record(int index, Find how);
    void decide(Outcome outcome, Find lastFind);
    int randomMissingDifference() const;
    int numDiffsMissing() const { return numDiffs_ - int(foundIndices_.size()); }

    Listener& listener_;
    int numDiffs_;
    int numPlayableImages_;
    int numWildcards_;
    int index_ = 0;
    GameMode* mode_ = nullptr;
    Outcome outcome_ = Outcome::Open;
    std::optional<LevelResult> result_;
    std::vector<int> foundIndices_;
    int numDiffsFoundUnaided_ = 0;
    int numWildcardsUsed_ = 0;
    double totalTime_ = -1;
    double restTime_ = 0;
    double elapsedTime_ = 0;
    double timeUntilNextHint_ = 2147483647;
    int numLevelsSinceLastWildcard_ = 0;
    bool hadPerfectLevelToday_ = false;
    int beginnerBonus_ = 0;
};

} // namespace game

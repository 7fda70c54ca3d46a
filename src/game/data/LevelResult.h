#pragma once

#include "game/data/ResultEntry.h"

#include <string>
#include <vector>

// What a decided level earned: its result entries in the order the end cover drops
// them, and the motivation text for the cover's subtitle. compile() holds the rules of
// rings, bonuses and motivation; the sum of the bonus entries is what the level adds to
// the player's rings at the decision.
//
// restTimeCountDownSteps gives the length of the count-down that turns a won level's
// rest time into score: whole steps of the "drrr-" sounds, one to five.
//
// Texts come from Config.getText of the active language. A value; loop thread only
// (the texts belong to it).

namespace game {

class LevelResult {
public:
    // One step of the rest-time count-down: the length of "drrr-1".
    static constexpr double COUNT_DOWN_STEP_TIME = 0.3125;

    struct Inputs {
        int numDiffs = 0;
        int numDiffsFoundUnaided = 0;
        int numWildcardsUsed = 0;
        // Seconds the clock ran, penalties included.
        double elapsedTime = 0;
        // Seconds; negative without a time limit.
        double levelTime = -1;
        int levelIndex = 0;
        bool won = false;
        bool hadPerfectLevelToday = false;
        int beginnerBonus = 0;
        int numLevelsSinceLastWildcard = 0;
    };

    static LevelResult compile(const Inputs& inputs);
    // round(restRatio * MAX_TIMEBAR_FLUSH_TIME / COUNT_DOWN_STEP_TIME), halves up, in 1..5.
    static int restTimeCountDownSteps(double restRatio);

    void addResultEntry(std::string description, int numRings, ResultEntry::Kind kind = ResultEntry::Kind::Bonus);
    const ResultEntry& getResultEntryAt(int index) const { return entries_.at(std::size_t(index)); }
    int numResultEntries() const { return int(entries_.size()); }
    const std::vector<ResultEntry>& entries() const { return entries_; }
    int numBonusRings() const;
    int numRings() const;

    const std::string& motivationText() const { return motivationText_; }
    void setMotivationText(std::string text) { motivationText_ = std::move(text); }

private:
    std::vector<ResultEntry> entries_;
    std::string motivationText_;
};

} // namespace game

#pragma once

#include "game/data/GameMode.h"

// Timed levels on the album's harder bonus images, which open once every standard image
// is owned; fixed scores and one wildcard more than Classic.

namespace game {

class BonusGameMode final : public GameMode {
public:
    static constexpr const char* ID = "modeBonus";
    BonusGameMode();

    double getLevelTime(int levelIndex) const override;
    int getDifferenceScore(int numPlayableImages) const override;
    int getRestTimeScore(double restTime, double totalTime, int numPlayableImages) const override;
    std::optional<ScoreInfoTexts> scoreInfoTexts(int numPlayableImages) const override;
    int getNumWildcards() const override { return 4; }

protected:
    int defaultEntryScoreStep() const override { return 500; }
};

} // namespace game

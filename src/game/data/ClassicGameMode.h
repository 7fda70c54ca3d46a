#pragma once

#include "game/data/GameMode.h"

// Timed levels on the standard images; scores grow with the number of images the player
// can play, so a bigger collection is worth more points.

namespace game {

class ClassicGameMode final : public GameMode {
public:
    static constexpr const char* ID = "modeClassic";
    ClassicGameMode();

    double getLevelTime(int levelIndex) const override;
    int getDifferenceScore(int numPlayableImages) const override;
    int getRestTimeScore(double restTime, double totalTime, int numPlayableImages) const override;
    std::optional<ScoreInfoTexts> scoreInfoTexts(int numPlayableImages) const override;
    int getNumWildcards() const override { return 3; }
};

} // namespace game

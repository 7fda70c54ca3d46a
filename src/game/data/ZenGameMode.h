#pragma once

#include "game/data/GameMode.h"

// No time limit, no score, unlimited wildcards, levels can be skipped and never lost: the
// player earns rings at leisure. Its leaderboard IDs exist but are never used.

namespace game {

class ZenGameMode final : public GameMode {
public:
    static constexpr const char* ID = "modeZen";
    ZenGameMode();

    int getNumWildcards() const override { return -1; }
    bool canLevelsBeSkipped() const override { return true; }
    bool hasScores() const override { return false; }
    bool canFail() const override { return false; }
    std::string getLevelInfoText(int levelIndex) const override;
};

} // namespace game

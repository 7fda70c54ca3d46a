#include "game/data/BonusGameMode.h"

namespace game {

BonusGameMode::BonusGameMode() : GameMode(ID, "quibly.go.bonus", "quibly.go.bonus.club") {}

double BonusGameMode::getLevelTime(int levelIndex) const
{
    return levelTimeFromTable(levelIndex);
}

int BonusGameMode::getDifferenceScore(int) const
{
    return 500;
}

int BonusGameMode::getRestTimeScore(double restTime, double totalTime, int) const
{
    if (!(totalTime > 0))
        return 0;
    return cutToPoints(restTime / totalTime * 1000);
}

} // namespace game

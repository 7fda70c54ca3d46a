/*
 * Scores with rates that ignore the number of playable images, while level times come from the
 * inherited table lookup.
 */
#include "game/data/BonusGameMode.h"

#include "game/data/Config.h"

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
    // Written as a negation so that a NaN total also gives 0.
    if (!(totalTime > 0))
        return 0;
    // With 15 of 60 seconds left, 250 goes into cutToPoints.
    return cutToPoints(restTime / totalTime * 1000);
}

std::optional<GameMode::ScoreInfoTexts> BonusGameMode::scoreInfoTexts(int) const
{
    return ScoreInfoTexts{Config::getText("bonusScoreInfo"), Config::getText("xPoints", getDifferenceScore(0)), "",
                          Config::getText("upToXPoints", getRestTimeScore(1, 1, 0)), ""};
}

} // namespace game

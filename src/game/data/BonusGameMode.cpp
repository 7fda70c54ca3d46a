#include "game/data/BonusGameMode.h"

#include "game/data/Config.h"
#include "platform/display/scene/Container.h"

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

std::shared_ptr<display::Container> BonusGameMode::createScoreInfo(double width, double padding, int) const
{
    return buildScoreInfo(width, padding, Config::getText("bonusScoreInfo"),
                          Config::getText("xPoints", getDifferenceScore(0)), "",
                          Config::getText("upToXPoints", getRestTimeScore(1, 1, 0)), "");
}

} // namespace game

#include "game/data/ClassicGameMode.h"

namespace game {

ClassicGameMode::ClassicGameMode() : GameMode(ID, "quibly.go.classic", "quibly.go.classic.club") {}

double ClassicGameMode::getLevelTime(int levelIndex) const
{
    return levelTimeFromTable(levelIndex);
}

int ClassicGameMode::getDifferenceScore(int numPlayableImages) const
{
    return 200 + numPlayableImages;
}

int ClassicGameMode::getRestTimeScore(double restTime, double totalTime, int numPlayableImages) const
{
    if (!(totalTime > 0))
        return 0;
    return cutToPoints((400 + 2.0 * numPlayableImages) * restTime / totalTime);
}

} // namespace game

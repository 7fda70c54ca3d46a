/*
 * Scores levels at rates that rise with the number of playable images, and builds the score
 * explanation from the same methods that award the points.
 */
#include "game/data/ClassicGameMode.h"

#include "game/data/Config.h"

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
    // With 20 playable images and half the time left, (400 + 40) * 0.5 = 220.
    return cutToPoints((400 + 2.0 * numPlayableImages) * restTime / totalTime);
}

std::optional<GameMode::ScoreInfoTexts> ClassicGameMode::scoreInfoTexts(int numPlayableImages) const
{
    // Rest equal to total gives the maximum, 440 for 20 images.
    int fullRestTime = getRestTimeScore(1, 1, numPlayableImages);
    // The literals 200, 1 and 400, 2 repeat the formulas above and must change with them.
    return ScoreInfoTexts{Config::getText("classicScoreInfo", numPlayableImages),
                          Config::getText("xPoints", getDifferenceScore(numPlayableImages)),
                          Config::getText("xPlusYPerImage", 200, 1), Config::getText("upToXPoints", fullRestTime),
                          Config::getText("xPlusYPerImage", 400, 2)};
}

} // namespace game

/*
 * Turns a loaded image into a running level in three steps that must run in order: build, setUp,
 * start. Nothing is kept here between them; what one step leaves for the next sits in the level
 * and the statistics passed in.
 */
#include "game/session/LevelPreparation.h"

#include "game/data/AlbumStats.h"
#include "game/data/Config.h"
#include "game/data/GameMode.h"
#include "game/level/Level.h"

#include <algorithm>

namespace game {

double LevelPreparation::levelHeight(double sessionWidth, double sessionHeight)
{
    // The cap is two images stacked with the gap between them. Were the ratio 1 and the gap 10, a
    // session 300 wide and 800 high would get a level 610 high.
    return std::min(sessionHeight, sessionWidth / Config::MIN_IMAGE_RATIO * 2 + Config::GAP_BETWEEN_IMAGES);
}

std::shared_ptr<Level> LevelPreparation::build(double sessionWidth, double sessionHeight, int imageIndex,
                                               std::shared_ptr<ImageData> imageData, GameMode& mode, AlbumStats& stats)
{
    int numDiffsFoundBefore = stats.getImageStats(imageIndex).numDiffsFound();
    auto level = std::make_shared<Level>(Level::Definition{
        .width = sessionWidth,
        .height = levelHeight(sessionWidth, sessionHeight),
        .imageIndex = imageIndex,
        .imageData = std::move(imageData),
        .numDiffs = mode.numDiffsToFind(),
        .numEasyDiffs = mode.getMinNumberOfEasyDiffsToFind(numDiffsFoundBefore),
        .numPlayableImages = mode.getNumPlayableImages(stats),
        .numWildcards = mode.getNumWildcards(),
    });
    // Counted only after the definition has read the statistics, so the easy differences and the
    // playable images follow from the state before this start.
    stats.startLevel(imageIndex);
    return level;
}

void LevelPreparation::setUp(Level& level, int index, GameMode& mode)
{
    level.setup(index, mode);
    // A tip is requested until its Config flag is set.
    if (index == 0)
        level.addTutorialBoxes({.pause = !Config::hasSwipedToPause(),
                                .skip = !Config::hasSwipedToSkip() && mode.canLevelsBeSkipped(),
                                .wildcard = !Config::hasUsedWildcard()});
}

void LevelPreparation::start(Level& level, const AlbumStats& stats, int numGameOvers)
{
    level.setHadPerfectLevelToday(stats.hadPerfectLevelToday());
    // Shrinks by one per game over and stops at zero, so a long-time player never gets a negative
    // bonus.
    level.setBeginnerBonus(std::max(0, Config::NUM_BONUS_RINGS_FOR_BEGINNERS - numGameOvers));
    level.activate();
}

} // namespace game

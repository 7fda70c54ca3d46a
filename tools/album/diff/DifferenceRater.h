#pragma once

#include "album/imaging/Raster.h"
#include "platform/display/geom/Rectangle.h"

#include "game/data/Rating.h"

// Rates a difference from how much it stands out: its size (the changed pixels, as a
// share of the picture's height, so every image dimension rates alike) times its
// contrast (the mean change of those pixels), both read from ChangeMap::perceived. Large and strong is EASY (1),
// small or faint is HARD (3). The generator aims at a rating and this decides what it
// got; `find` rates hand-made changes the same way.

namespace album {

struct DifferenceScore {
    int rating = 2;
    double size = 0;      // sqrt(changed pixels) / picture height
    double contrast = 0;  // mean change of the changed pixels, 0..1
    double score = 0;     // size * contrast
};

class DifferenceRater {
public:
    static constexpr int EASY = game::Rating::EASY;
    static constexpr int NORMAL = game::Rating::NORMAL;
    static constexpr int HARD = game::Rating::HARD;
    // A pixel counts as changed above this perceived difference.
    static constexpr float kChangedAbove = 0.05f;
    static constexpr double kEasyFrom = 0.016;
    static constexpr double kHardBelow = 0.007;
    // Below this a difference is a few faint pixels, not a fair puzzle.
    static constexpr double kFairFrom = 0.003;

    static DifferenceScore rate(const Raster& change, const display::Rectangle& bounds, int pictureHeight);
    static int ratingFor(double score);
};

} // namespace album

/*
 * Locates the changed regions in one change map and rates each on a second, the perceived map, so
 * that hand-made changes are scored on the same scale as generated ones.
 */
#include "album/diff/DifferenceFinder.h"

#include "album/diff/ChangeMap.h"

#include <cmath>

namespace album {

std::vector<FoundDifference> DifferenceFinder::find(const Raster& original, const Raster& altered)
{
    double h = original.height();
    Raster change = ChangeMap::compute(original, altered, 0.0015 * h + 0.6);
    // Lengths follow the picture's height: at 1000 pixels join is 13 and minSide 11, so a region
    // needs 121 changed pixels.
    int join = int(std::lround(0.012 * h)) + 1;
    int minSide = int(std::lround(0.01 * h)) + 1;
    display::Rectangle picture{0, 0, double(original.width()), double(original.height())};
    Raster perceived = ChangeMap::perceived(original, altered, original.height());
    std::vector<FoundDifference> found;
    for (const display::Rectangle& region : ChangeMap::regions(change, 0.06f, join, minSide * minSide)) {
        FoundDifference difference;
        difference.bounds = region.inflated(std::ceil(0.004 * h) + 1).intersection(picture);
        difference.score = DifferenceRater::rate(perceived, difference.bounds, original.height());
        found.push_back(difference);
    }
    return found;
}

} // namespace album

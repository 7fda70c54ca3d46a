/*
 * Counts and averages the pixels of a box that changed by more than kChangedAbove, and turns the
 * two figures into a score and a rating.
 */
#include "album/diff/DifferenceRater.h"

#include <cmath>

namespace album {

int DifferenceRater::ratingFor(double score)
{
    if (score >= kEasyFrom)
        return EASY;
    if (score < kHardBelow)
        return HARD;
    return NORMAL;
}

DifferenceScore DifferenceRater::rate(const Raster& change, const display::Rectangle& bounds, int pictureHeight)
{
    display::Rectangle area = bounds.roundedOut().intersection({0, 0, double(change.width()), double(change.height())});
    double sum = 0;
    long count = 0;
    for (int y = int(area.y); y < int(area.bottom()); ++y)
        for (int x = int(area.x); x < int(area.right()); ++x) {
            float value = *change.at(x, y);
            if (value > kChangedAbove) {
                sum += value;
                ++count;
            }
        }
    DifferenceScore score;
    // Leaves the score at 0 and avoids dividing by a zero count.
    if (count == 0) {
        score.rating = HARD;
        return score;
    }
    // The root turns an area into a length: 400 changed pixels at height 1000 give 0.02, which at
    // contrast 0.5 scores 0.01, NORMAL.
    score.size = std::sqrt(double(count)) / pictureHeight;
    score.contrast = sum / double(count);
    score.score = score.size * score.contrast;
    score.rating = ratingFor(score.score);
    return score;
}

} // namespace album

/*
 * Turns a number into one of three ratings: 2.9 gives NORMAL, 3.7 gives HARD.
 */
#include "game/data/Rating.h"

#include <cmath>

namespace game {

int Rating::clamp(double rating)
{
    double cut = std::trunc(rating);
    if (cut <= EASY)
        return EASY;
    if (cut >= HARD)
        return HARD;
    // NaN fails both comparisons and ends up here.
    return NORMAL;
}

} // namespace game

#pragma once

#include "album/imaging/Raster.h"
#include "platform/display/geom/Rectangle.h"

#include <vector>

// Where and how much two pictures of equal size differ: one value per pixel, the
// perceived colour difference (Colour::difference). The builder takes the bounds of
// each edit's change from it, `find` the regions of a hand-edited copy, and the rater
// the size and contrast of a difference.

namespace album {

class ChangeMap {
public:
    // Both pictures are smoothed by blurSigma first (0: not at all), which keeps JPEG
    // grain and resampling ripples of a re-saved copy from counting as changes.
    static Raster compute(const Raster& original, const Raster& altered, double blurSigma = 0);
    // The change as a viewer sees it at a glance: smoothed in proportion to the picture's
    // height, so one gravel texture swapped for another counts for little and a stone
    // gone for much. Ratings are taken from this map.
    static Raster perceived(const Raster& original, const Raster& altered, int pictureHeight)
    {
        return compute(original, altered, 0.0015 * pictureHeight + 0.5);
    }

    // The bounds of the pixels inside `within` whose change exceeds threshold; empty if none.
    static display::Rectangle boundsAbove(const Raster& change, const display::Rectangle& within, float threshold);

    // The separate changed regions: pixels above threshold, grown by `join` pixels so that
    // the parts of one change stay together, as bounding boxes (of the ungrown pixels)
    // with at least minPixels changed pixels each, boxes that touch merged.
    static std::vector<display::Rectangle> regions(const Raster& change, float threshold, int join, int minPixels);
};

} // namespace album

#pragma once

#include "album/diff/DifferenceRater.h"
#include "album/imaging/Raster.h"
#include "platform/display/geom/Rectangle.h"

#include <vector>

// Finds the differing regions of an original and a hand-edited copy (the author painted
// in an image editor and saved it, perhaps as JPEG) and proposes one rectangle per
// region, rated like generated differences. Re-saving grain and stray specks are
// ignored; the parts of one change that lie close together become one difference.

namespace album {

struct FoundDifference {
    display::Rectangle bounds;
    DifferenceScore score;
};

class DifferenceFinder {
public:
    // Both pictures the same size. Bounds in their pixels, top to bottom.
    static std::vector<FoundDifference> find(const Raster& original, const Raster& altered);
};

} // namespace album

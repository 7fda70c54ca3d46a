#pragma once

#include "album/imaging/Raster.h"
#include "platform/display/geom/Point.h"
#include "platform/display/geom/Rectangle.h"

#include <vector>

// The outline a puzzle maker draws around a thing by hand, as the share of each pixel
// of a box that lies inside it (four by four samples a pixel, even-odd rule), so the
// outline's edge is smooth and exactly where it was drawn. A quick outline can be
// snapped to the thing's own edge: within `band` pixels of the drawn line each pixel
// goes with the side whose nearby colour it is closer to, the way a painter's lasso
// tool tightens around a shape.

namespace album {

class PolygonMask {
public:
    // points and box in the same pixels; the result is the size of box.roundedOut().
    static Raster coverage(const std::vector<display::Point>& points, const display::Rectangle& box);
    // coverage: from `coverage`; picture: the box's pixels (RGB, the same size).
    static Raster snapped(const Raster& coverage, const Raster& picture, double band);
};

} // namespace album

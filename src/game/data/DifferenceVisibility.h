#pragma once

#include "platform/display/geom/Rectangle.h"

// Whether a difference counts as visible in the shown part of a picture: at least 80 %
// of it lies in the visible region, and less than a fifth of it lies under any of the
// four corner overlays that stand for the level's heads-up display. The level image
// selects only visible differences; the album tool checks with the same rule that each
// image keeps enough of them on the narrowest screen.
//
// Pure arithmetic on picture pixels; the caller converts overlay sizes from points.

namespace game {

class DifferenceVisibility {
public:
    static constexpr double VISIBLE_SHARE = 0.8;

    // Corner overlay sizes in picture pixels: the left corners are leftWidth wide, the
    // right ones rightWidth, all of them height high.
    struct Overlays {
        double leftWidth = 0;
        double rightWidth = 0;
        double height = 0;
    };

    static bool isVisible(const display::Rectangle& bounds, const display::Rectangle& visibleRegion,
                          const Overlays& overlays);
};

} // namespace game

/*
 * Compares shares of the difference's area: first the part inside the visible region, then the
 * part under each corner overlay.
 */
#include "game/data/DifferenceVisibility.h"

namespace game {

bool DifferenceVisibility::isVisible(const display::Rectangle& bounds, const display::Rectangle& visible,
                                     const Overlays& overlays)
{
    // An empty rectangle has no shares, and dividing by its area must be avoided.
    double area = bounds.area();
    if (area <= 0)
        return false;
    if (bounds.intersection(visible).area() / area < VISIBLE_SHARE)
        return false;
    double right = visible.right(), bottom = visible.bottom();
    const display::Rectangle corners[4] = {
        {visible.x, visible.y, overlays.leftWidth, overlays.height},
        {right - overlays.rightWidth, visible.y, overlays.rightWidth, overlays.height},
        {visible.x, bottom - overlays.height, overlays.leftWidth, overlays.height},
        {right - overlays.rightWidth, bottom - overlays.height, overlays.rightWidth, overlays.height},
    };
    // The corners are not added up: 15 % under each of two still counts as visible.
    for (const display::Rectangle& corner : corners)
        if (bounds.intersection(corner).area() / area >= 1 - VISIBLE_SHARE)
            return false;
    return true;
}

} // namespace game

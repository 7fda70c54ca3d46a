#include "album/diff/NarrowestView.h"

#include "game/utils/Helpers.h"

namespace album {

Rect NarrowestView::region(double width, double height, double safeX)
{
    // The game's own visible-region rule, for a square target.
    display::Rectangle r = game::Helpers::getVisibleImageRegion(1, 1, width, height, safeX);
    return {r.x, r.y, r.width, r.height};
}

game::DifferenceVisibility::Overlays NarrowestView::overlays(double height)
{
    double pixelsPerPoint = height / kImagePoints;
    return {1.5 * kBarPoints * pixelsPerPoint, 3 * kBarPoints * pixelsPerPoint, kBarPoints / 2 * pixelsPerPoint};
}

bool NarrowestView::shows(const Rect& bounds, double width, double height, double safeX)
{
    Rect visible = region(width, height, safeX);
    return game::DifferenceVisibility::isVisible({bounds.x, bounds.y, bounds.width, bounds.height},
                                                 {visible.x, visible.y, visible.width, visible.height}, overlays(height));
}

} // namespace album

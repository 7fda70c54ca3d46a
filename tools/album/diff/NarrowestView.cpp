/*
 * Turns a picture's size and safe centre into the game's visible region and overlay sizes, both in
 * picture pixels, and lets the game's rule judge bounds against them.
 */
#include "album/diff/NarrowestView.h"

#include "game/base/Helpers.h"

namespace album {

display::Rectangle NarrowestView::region(double width, double height, double safeX)
{
    // The game's own visible-region rule, for a square target.
    return game::Helpers::getVisibleImageRegion(1, 1, width, height, safeX);
}

game::DifferenceVisibility::Overlays NarrowestView::overlays(double height)
{
    // A picture 600 pixels high has 2 pixels per point, which gives 132, 264 and 44 pixels.
    double pixelsPerPoint = height / kImagePoints;
    return {1.5 * kBarPoints * pixelsPerPoint, 3 * kBarPoints * pixelsPerPoint, kBarPoints / 2 * pixelsPerPoint};
}

bool NarrowestView::shows(const display::Rectangle& bounds, double width, double height, double safeX)
{
    return game::DifferenceVisibility::isVisible(bounds, region(width, height, safeX), overlays(height));
}

} // namespace album

#include "album/diff/NarrowestView.h"

#include <algorithm>

namespace album {

Rect NarrowestView::region(double width, double height, double safeX)
{
    // The visible-region rule for a square target: full height, as wide as high.
    double w = std::min(height, width);
    double x = std::clamp(safeX - w / 2, 0.0, width - w);
    return {x, 0, w, height};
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

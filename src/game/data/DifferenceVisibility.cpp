#include "game/data/DifferenceVisibility.h"

#include <algorithm>

namespace game {

double DifferenceVisibility::overlapArea(const Box& a, const Box& b)
{
    double w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    double h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

bool DifferenceVisibility::isVisible(const Box& bounds, const Box& visible, const Overlays& overlays)
{
    double area = bounds.width * bounds.height;
    if (area <= 0)
        return false;
    if (overlapArea(bounds, visible) / area < VISIBLE_SHARE)
        return false;
    double right = visible.x + visible.width, bottom = visible.y + visible.height;
    const Box corners[4] = {
        {visible.x, visible.y, overlays.leftWidth, overlays.height},
        {right - overlays.rightWidth, visible.y, overlays.rightWidth, overlays.height},
        {visible.x, bottom - overlays.height, overlays.leftWidth, overlays.height},
        {right - overlays.rightWidth, bottom - overlays.height, overlays.rightWidth, overlays.height},
    };
    for (const Box& corner : corners)
        if (overlapArea(bounds, corner) / area >= 1 - VISIBLE_SHARE)
            return false;
    return true;
}

} // namespace game

/*
 * Finds the upright box around the vertices after a matrix has placed them.
 */
#include "platform/display/VertexData.h"

#include <algorithm>

namespace display {

Rectangle VertexData::bounds(const Matrix& m) const
{
    // Without vertices the box has no size but still a place: where the origin lands.
    if (vertices_.empty()) {
        Point p = m.transformPoint(0, 0);
        return {p.x, p.y, 0, 0};
    }
    Point first = m.transformPoint(vertices_[0].x, vertices_[0].y);
    double l = first.x, t = first.y, r = first.x, b = first.y;
    for (const auto& v : vertices_) {
        Point p = m.transformPoint(v.x, v.y);
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        r = std::max(r, p.x);
        b = std::max(b, p.y);
    }
    return {l, t, r - l, b - t};
}

} // namespace display

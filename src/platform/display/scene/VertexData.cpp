/*
 * Computes a mesh's bounds by transforming each vertex, which stays tight under rotation where
 * transforming a finished box would not.
 */
#include "platform/display/scene/VertexData.h"


namespace display {

Rectangle VertexData::bounds(const Matrix& m) const
{
    if (vertices_.empty()) {
        Point p = m.transformPoint(0, 0);
        return {p.x, p.y, 0, 0};
    }
    BoundsBuilder bounds;
    for (const auto& v : vertices_)
        bounds.add(m.transformPoint(v.x, v.y));
    return bounds.result();
}

} // namespace display

/*
 * Builds a rectangle from four vertices and two triangles, rewrites them on resize, and answers
 * hit tests by comparing bounds while the checked corners are in place, otherwise through Mesh.
 */
#include "platform/display/scene/Quad.h"

namespace display {

namespace {
IndexData quadIndices()
{
    IndexData indices;
    indices.addQuad(0, 1, 2, 3);
    return indices;
}
} // namespace

Quad::Quad(double width, double height, Rgb color)
    : Mesh(VertexData(4), quadIndices()), quadWidth_(width), quadHeight_(height)
{
    vertices_.setColor(color);
    // The qualified call runs this class's version: a subclass's override is not reachable during
    // construction.
    Quad::setupVertices();
}

void Quad::resize(double width, double height)
{
    // An unchanged size returns early, so vertices moved since the last setup stay moved.
    if (width == quadWidth_ && height == quadHeight_)
        return;
    quadWidth_ = width;
    quadHeight_ = height;
    setupVertices();
}

void Quad::setupVertices()
{
    if (indices_.size() != 6)
        indices_ = quadIndices();
    vertices_.resize(4);
    vertices_.setPoint(0, 0, 0);
    vertices_.setPoint(1, quadWidth_, 0);
    vertices_.setPoint(2, 0, quadHeight_);
    vertices_.setPoint(3, quadWidth_, quadHeight_);
    vertices_.setTexCoords(0, 0, 0);
    vertices_.setTexCoords(1, 1, 0);
    vertices_.setTexCoords(2, 0, 1);
    vertices_.setTexCoords(3, 1, 1);
    setVertexDataChanged();
}

DisplayObject* Quad::hitTest(const Point& p)
{
    if (vertices_.size() != 4)
        return Mesh::hitTest(p);
    // Fast path while the corners are where setupVertices put them.
    if (vertices_[0].x == 0 && vertices_[0].y == 0 && vertices_[3].x == float(quadWidth_) &&
        vertices_[3].y == float(quadHeight_) && vertices_[1].y == 0 && vertices_[2].x == 0) {
        if (!canBeHitAt(p))
            return nullptr;
        // Right and bottom edges are excluded: at width 10, x = 0 hits and x = 10 misses.
        return (p.x >= 0 && p.y >= 0 && p.x < quadWidth_ && p.y < quadHeight_) ? this : nullptr;
    }
    return Mesh::hitTest(p);
}

} // namespace display

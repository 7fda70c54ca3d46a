/*
 * Holds triangles and their look, tells hits by the triangles themselves, and hands drawing to the
 * painter. Changes come in two kinds: those to vertices or texture go through
 * setVertexDataChanged(), which raises the version so that a GPU copy can be told to be out of
 * date, while changes of drawing state just ask for a redraw.
 */
#include "platform/display/scene/Mesh.h"

#include "platform/display/scene/Painter.h"

namespace display {

namespace {
double cross(double ax, double ay, double bx, double by, double px, double py)
{
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

bool inTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const Point& p)
{
    double d1 = cross(a.x, a.y, b.x, b.y, p.x, p.y);
    double d2 = cross(b.x, b.y, c.x, c.y, p.x, p.y);
    double d3 = cross(c.x, c.y, a.x, a.y, p.x, p.y);
    bool hasNeg = d1 < 0 || d2 < 0 || d3 < 0;
    bool hasPos = d1 > 0 || d2 > 0 || d3 > 0;
    // Triangles of either winding are accepted, and a point on an edge counts as inside because 0
    // has neither sign.
    return !(hasNeg && hasPos);
}
} // namespace

Mesh::Mesh(VertexData vertices, IndexData indices, std::shared_ptr<Texture> texture)
    : vertices_(std::move(vertices)), indices_(std::move(indices)), texture_(std::move(texture))
{
}

Mesh::~Mesh() = default;

void Mesh::setVertexDataChanged()
{
    ++version_;
    setRequiresRedraw();
}

void Mesh::setTexture(std::shared_ptr<Texture> texture)
{
    if (texture != texture_) {
        texture_ = std::move(texture);
        setVertexDataChanged();
    }
}

void Mesh::setSmoothing(TextureSmoothing smoothing)
{
    if (smoothing != smoothing_) {
        smoothing_ = smoothing;
        setRequiresRedraw();
    }
}

void Mesh::setTextureRepeat(bool repeat)
{
    if (repeat != repeat_) {
        repeat_ = repeat;
        setRequiresRedraw();
    }
}

Rgb Mesh::color() const
{
    return vertices_.size() ? vertices_[0].color : Color::WHITE;
}

void Mesh::setColor(Rgb color)
{
    vertices_.setColor(color);
    setVertexDataChanged();
}

void Mesh::setStyle(std::shared_ptr<MeshStyle> style)
{
    style_ = std::move(style);
    setRequiresRedraw();
}

void Mesh::setBatchable(bool batchable)
{
    if (batchable != batchable_) {
        batchable_ = batchable;
        // A batched mesh is drawn from the frame's shared vertices, so its own buffers would only
        // hold memory. release() sets the cached version to 0, which differs from a mesh's
        // starting version of 1.
        if (batchable)
            gpuCache_.release();
        setRequiresRedraw();
    }
}

void Mesh::setPixelSnapping(bool snapping)
{
    if (snapping != pixelSnapping_) {
        pixelSnapping_ = snapping;
        setRequiresRedraw();
    }
}

Rectangle Mesh::bounds(const DisplayObject* targetSpace) const
{
    return vertices_.bounds(transformationMatrixTo(targetSpace));
}

DisplayObject* Mesh::hitTest(const Point& p)
{
    if (!canBeHitAt(p))
        return nullptr;
    // Indices left over after the last whole triangle are ignored.
    for (std::size_t i = 0; i + 2 < indices_.size(); i += 3)
        if (inTriangle(vertices_[indices_[i]], vertices_[indices_[i + 1]], vertices_[indices_[i + 2]], p))
            return this;
    return nullptr;
}

void Mesh::render(Painter& painter)
{
    painter.drawMesh(*this);
}

void Mesh::dispose()
{
    // The texture may be shared: only this mesh's hold on it goes.
    gpuCache_.release();
    texture_.reset();
    style_.reset();
    DisplayObject::dispose();
}

} // namespace display

/*
 * Sums the area of the triangles a render list draws, each clipped to its pass's viewport. For
 * each pass the corners of batched and single meshes go through PassSpace into pixels, and one
 * shared lambda feeds them to the triangle clipper. Overlaps are not merged, so a pixel covered
 * twice adds two. The result is a geometric area, hence a fraction rather than a whole number of
 * pixels.
 */
#include "platform/display/scene/PixelCoverage.h"

#include "platform/display/scene/PassSpace.h"

#include <algorithm>
#include <cmath>

namespace display {

namespace {

// A triangle clipped by the four edges of a rectangle has at most seven corners.
constexpr int kMaxCorners = 8;

struct Polygon {
    Point corners[kMaxCorners];
    int size = 0;
};

// Keeps the part where inside(p) >= 0; the edge's crossing is found along each side.
template <typename Distance>
void clip(const Polygon& in, Polygon& out, Distance distance)
{
    out.size = 0;
    for (int i = 0; i < in.size; ++i) {
        const Point& a = in.corners[i];
        const Point& b = in.corners[(i + 1) % in.size];
        double da = distance(a), db = distance(b);
        if (da >= 0)
            out.corners[out.size++] = a;
        // Exactly one end is inside, so da and db differ in sign and da - db cannot be zero. With
        // da = -2 and db = 6, t is 0.25: the crossing lies a quarter of the way from a to b.
        if ((da >= 0) != (db >= 0)) {
            double t = da / (da - db);
            out.corners[out.size++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        }
    }
}

double area(const Polygon& p)
{
    double twice = 0;
    for (int i = 0; i < p.size; ++i) {
        const Point& a = p.corners[i];
        const Point& b = p.corners[(i + 1) % p.size];
        twice += a.x * b.y - b.x * a.y;
    }
    // The shoelace sum is negative for one winding direction; the absolute value makes mirrored
    // triangles count the same.
    return std::abs(twice) / 2;
}

double triangleInViewport(const Point& a, const Point& b, const Point& c, double width, double height)
{
    double left = std::min({a.x, b.x, c.x}), right = std::max({a.x, b.x, c.x});
    double top = std::min({a.y, b.y, c.y}), bottom = std::max({a.y, b.y, c.y});
    // Touching an edge counts as outside, since the shared area would be zero.
    if (right <= 0 || bottom <= 0 || left >= width || top >= height)
        return 0;
    Polygon p;
    p.corners[0] = a;
    p.corners[1] = b;
    p.corners[2] = c;
    p.size = 3;
    if (left >= 0 && top >= 0 && right <= width && bottom <= height)
        return area(p);
    Polygon q;
    // Each clip reads one polygon and overwrites the other, so input and output must differ; after
    // four cuts the result is back in p.
    clip(p, q, [](const Point& v) { return v.x; });
    clip(q, p, [width](const Point& v) { return width - v.x; });
    clip(p, q, [](const Point& v) { return v.y; });
    clip(q, p, [height](const Point& v) { return height - v.y; });
    return p.size >= 3 ? area(p) : 0;
}

} // namespace

double PixelCoverage::count(const RenderList& list)
{
    double pixels = 0;
    for (const RenderPass& pass : list.passes) {
        PassSpace space(pass, list.spaces);
        const double width = space.viewportWidth(), height = space.viewportHeight();
        Point corner[3];
        // Triangles with a corner behind the viewer are left out: the GPU draws only a
        // sliver of them, and no frame of the game has one.
        auto add = [&](std::int32_t in, const auto& position, std::size_t triangles) {
            for (std::size_t t = 0; t < triangles; ++t) {
                bool seen = true;
                // Stops at the first corner that cannot be projected, which leaves later entries
                // of corner stale; seen keeps them from being used.
                for (int k = 0; k < 3 && seen; ++k) {
                    Point p = position(t * 3 + std::size_t(k));
                    seen = space.toPixels(in, p.x, p.y, corner[k]);
                }
                if (seen)
                    pixels += triangleInViewport(corner[0], corner[1], corner[2], width, height);
            }
        };
        for (std::uint32_t c = pass.firstCommand; c < pass.firstCommand + pass.commandCount; ++c) {
            const RenderCommand& command = list.commands[c];
            if (command.kind == RenderCommandKind::DrawBatch) {
                // Batch indices address the frame's whole vertex array, and those vertices already
                // lie in the command's space, so no matrix is applied.
                const std::uint32_t* indices = list.indices.data() + command.firstIndex;
                add(command.state.space, [&](std::size_t i) {
                    const BatchVertex& v = list.vertices[indices[i]];
                    return Point{v.x, v.y};
                }, command.indexCount / 3);
            } else {
                // A single mesh keeps its vertices in its own coordinates, so the command's
                // modelview has to bring them into the space first.
                const VertexData& vertices = command.mesh->vertexData();
                const IndexData& indices = command.mesh->indexData();
                add(command.state.space, [&](std::size_t i) {
                    const Vertex& v = vertices[indices[i]];
                    return command.modelview.transformPoint(v.x, v.y);
                }, indices.size() / 3);
            }
        }
    }
    return pixels;
}

} // namespace display

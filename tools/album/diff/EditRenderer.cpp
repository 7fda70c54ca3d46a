#include "album/diff/EditRenderer.h"

#include "album/diff/PolygonMask.h"
#include "album/imaging/Blur.h"
#include "album/imaging/Colour.h"
#include "album/imaging/Mask.h"
#include "album/imaging/Resampler.h"
#include "album/imaging/SeamlessClone.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace album {

namespace {

struct PixelBox {
    int x, y, w, h;
};

PixelBox pixelBox(const display::Rectangle& area)
{
    display::Rectangle r = area.roundedOut();
    return {int(r.x), int(r.y), std::max(1, int(r.width)), std::max(1, int(r.height))};
}

int rounded(double value)
{
    return int(std::lround(value));
}

// altered holds the picture from (left, top) on.
void recolour(const Raster& original, Raster& altered, int left, int top, const PixelBox& box, const Raster& mask,
              const Edit& edit)
{
    YCbCr tint;
    if (edit.colour) {
        float rgb[3];
        Edit::parseColour(*edit.colour, rgb);
        tint = Colour::toYCbCr(rgb);
    }
    for (int j = 0; j < box.h; ++j)
        for (int i = 0; i < box.w; ++i) {
            int x = box.x + i, y = box.y + j;
            if (x < left || y < top || x - left >= altered.width() || y - top >= altered.height())
                continue;
            float m = *mask.at(i, j);
            if (m <= 0)
                continue;
            const float* source = original.at(x, y);
            float changed[3] = {source[0], source[1], source[2]};
            Colour::adjust(changed, edit.hue, edit.saturation, edit.lightness);
            if (edit.colour) {
                YCbCr own = Colour::toYCbCr(changed);
                Colour::fromYCbCr({own.y, tint.cb, tint.cr}, changed);
            }
            float* out = altered.at(x - left, y - top);
            for (int c = 0; c < 3; ++c)
                out[c] = source[c] + (std::clamp(changed[c], 0.0f, 1.0f) - source[c]) * m;
        }
}

// Lays a copied thing where it goes as it is: it keeps its own colours (a fill, by
// contrast, takes on the shade around it through the seamless clone).
void paste(Raster& target, const Raster& patch, const Raster& mask, int x, int y)
{
    for (int j = 0; j < patch.height(); ++j)
        for (int i = 0; i < patch.width(); ++i) {
            int tx = x + i, ty = y + j;
            float m = *mask.at(i, j);
            if (m <= 0 || tx < 0 || ty < 0 || tx >= target.width() || ty >= target.height())
                continue;
            float* t = target.at(tx, ty);
            const float* p = patch.at(i, j);
            for (int c = 0; c < 3; ++c)
                t[c] = t[c] * (1 - m) + p[c] * m;
        }
}

// Lays a box-sized mask into an extent-sized one where the box lands (x, y: picture
// pixels), keeping the larger value.
void stamp(Raster& into, const display::Rectangle& extent, const Raster& mask, int x, int y)
{
    int ox = x - int(extent.x), oy = y - int(extent.y);
    for (int j = 0; j < mask.height(); ++j)
        for (int i = 0; i < mask.width(); ++i) {
            int tx = ox + i, ty = oy + j;
            if (tx < 0 || ty < 0 || tx >= into.width() || ty >= into.height())
                continue;
            float& value = *into.at(tx, ty);
            value = std::max(value, *mask.at(i, j));
        }
}

// The box's content scaled by (sx, sy) about (cx, cy) in box pixels; mask likewise.
Raster scaledAbout(const Raster& content, double cx, double cy, double sx, double sy)
{
    Raster out(content.width(), content.height(), content.channels());
    for (int j = 0; j < out.height(); ++j)
        for (int i = 0; i < out.width(); ++i)
            content.sample(cx + (i + 0.5 - cx) / sx, cy + (j + 0.5 - cy) / sy, out.at(i, j));
    return out;
}

// The lowest row of a mask that holds anything: where a stretched object stands.
double baseOf(const Raster& mask)
{
    for (int y = mask.height() - 1; y >= 0; --y)
        for (int x = 0; x < mask.width(); ++x)
            if (*mask.at(x, y) > 0.5f)
                return y + 1;
    return mask.height() / 2.0;
}

} // namespace

FoundObject EditRenderer::objectOf(const Raster& original, const display::Rectangle& box, const Edit& edit)
{
    switch (edit.mask) {
    case EditMask::Object:
        return ObjectMask::find(original, box, ObjectMask::Masks::Make);
    case EditMask::Region: {
        // The seed moves with the box (an added copy's object is found at its source).
        double dx = box.x - edit.area.x, dy = box.y - edit.area.y;
        return colourRegion(original, box, edit.tolerance, edit.seedX.value_or(edit.area.centerX()) + dx,
                            edit.seedY.value_or(edit.area.centerY()) + dy);
    }
    case EditMask::Polygon: {
        std::vector<display::Point> points = edit.points;
        for (display::Point& point : points)
            point = point + display::Point(box.x - edit.area.x, box.y - edit.area.y);
        FoundObject outline;
        outline.tight = PolygonMask::coverage(points, box);
        if (edit.snap > 0) {
            display::Rectangle r = box.roundedOut();
            outline.tight = PolygonMask::snapped(outline.tight, original.region(int(r.x), int(r.y), int(r.width), int(r.height)), edit.snap);
        }
        int w = outline.tight.width(), h = outline.tight.height();
        // The hard core of the outline, as the clone masks are grown from.
        Raster hard = Mask::hardened(outline.tight);
        double inside = 0;
        long rim = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool in = *hard.at(x, y) > 0;
                inside += in;
                rim += in && (x == 0 || y == 0 || x == w - 1 || y == h - 1 || !*hard.at(x - 1, y) || !*hard.at(x + 1, y) ||
                              !*hard.at(x, y - 1) || !*hard.at(x, y + 1));
            }
        // A fill covers the thing's rim and the shade it casts as well as its body: a
        // share of its thickness (twice its area over its outline's length), so a drop
        // takes its dark ring along and a thin stalk no wide band of grass. A copy takes
        // only the thing, not the ground it stood on.
        double thickness = 2 * inside / double(std::max(1L, rim));
        double grow = edit.kind == EditKind::Remove ? std::max(3.0, 0.15 * thickness) : std::max(1.5, 0.04 * thickness);
        outline.mask = ObjectMask::cloneMask(hard, grow, 4);
        outline.share = inside / double(std::max(1, w * h));
        return outline;
    }
    case EditMask::Box:
        break;
    }
    display::Rectangle r = box.roundedOut();
    FoundObject whole;
    whole.mask = Mask::ellipse(int(r.width), int(r.height));
    // A recoloured box fades out over most of its radius, like light or shade would,
    // rather than showing as a patch with an edge.
    whole.tight = Mask::ellipse(int(r.width), int(r.height), 0.15, 0.95);
    whole.share = 1;
    return whole;
}

FoundObject EditRenderer::colourRegion(const Raster& original, const display::Rectangle& area, double tolerance,
                                       double seedX, double seedY)
{
    PixelBox box = pixelBox(area);
    double factor = double(ObjectMask::kWorkingSide) / std::min(box.w, box.h);
    int w = std::max(8, rounded(box.w * factor)), h = std::max(8, rounded(box.h * factor));
    display::Rectangle boxArea{double(box.x), double(box.y), double(box.w), double(box.h)};
    Raster region = Blur::gaussian(Resampler::resize(original, boxArea, w, h), 0.8);

    // The region's colour is taken at the seed, smoothed so that grain does not decide.
    int seedI = std::clamp(rounded((seedX - box.x) * factor - 0.5), 0, w - 1);
    int seedJ = std::clamp(rounded((seedY - box.y) * factor - 0.5), 0, h - 1);
    Raster smooth = Blur::gaussian(region, 1.5);
    float reference[3] = {0, 0, 0};
    int samples = 0;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i, ++samples) {
            const float* p = smooth.clamped(seedI + i, seedJ + j);
            for (int c = 0; c < 3; ++c)
                reference[c] += p[c];
        }
    for (float& value : reference)
        value /= float(samples);

    Raster similar(w, h, 1);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            float d = Colour::paintDifference(region.at(i, j), reference) / float(tolerance);
            *similar.at(i, j) = std::exp(-d * d);
        }
    similar = Blur::gaussian(similar, 0.8);

    // The region is what connects to the centre: a second cup of the same colour in the
    // box stays as it is.
    Raster connected(w, h, 1);
    std::vector<int> stack{seedJ * w + seedI};
    *connected.at(seedI, seedJ) = 1;
    while (!stack.empty()) {
        int p = stack.back();
        stack.pop_back();
        int px = p % w, py = p / w;
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : steps) {
            int nx = px + step[0], ny = py + step[1];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || *connected.at(nx, ny) > 0 || *similar.at(nx, ny) <= 0.5f)
                continue;
            *connected.at(nx, ny) = 1;
            stack.push_back(ny * w + nx);
        }
    }
    // The region's own pixels, with the holes that grain leaves in it closed: a recolour
    // covers the whole thing, texture and all, and ends where its colour ends.
    Raster hard(w, h, 1);
    for (std::size_t i = 0; i < hard.data().size(); ++i)
        hard.data()[i] = connected.data()[i] > 0 && similar.data()[i] > 0.5f ? 1.0f : 0.0f;
    hard = Blur::box(hard, 1);
    for (float& v : hard.data())
        v = v > 0.01f ? 1.0f : 0.0f;
    hard = Blur::box(hard, 1);
    for (float& v : hard.data())
        v = v > 0.99f ? 1.0f : 0.0f;

    FoundObject found;
    int rim = std::max(3, rounded(std::min(w, h) * 0.08));
    long inside = 0, edge = 0;
    double covered = 0, touched = 0;
    for (int j = rim; j < h - rim; ++j)
        for (int i = rim; i < w - rim; ++i) {
            float v = *hard.at(i, j);
            ++inside;
            covered += v;
            if (i < rim + 2 || j < rim + 2 || i >= w - rim - 2 || j >= h - rim - 2) {
                ++edge;
                touched += v;
            }
        }
    found.share = inside ? covered / double(inside) : 0;
    found.rimContact = edge ? touched / double(edge) : 0;
    Raster edged = Blur::gaussian(hard, 0.6);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (std::min(std::min(i, j), std::min(w - 1 - i, h - 1 - j)) < 1)
                *edged.at(i, j) = 0;
    found.tight = ObjectMask::resized(edged, box.w, box.h);
    found.mask = ObjectMask::resized(ObjectMask::cloneMask(hard, std::max(2 * factor, 0.03 * std::min(w, h)), rim), box.w, box.h);
    return found;
}

EditFootprint EditRenderer::apply(const Raster& original, Raster& altered, const Edit& edit, int left, int top)
{
    auto blend = [&](const Raster& patch, const Raster& mask, int x, int y) {
        SeamlessClone::blend(altered, patch, mask, x - left, y - top);
    };
    auto lay = [&](const Raster& patch, const Raster& mask, int x, int y) { paste(altered, patch, mask, x - left, y - top); };
    PixelBox box = pixelBox(edit.area);
    int fromX = rounded(edit.fromX), fromY = rounded(edit.fromY);
    EditFootprint footprint;
    footprint.extent = edit.extent().roundedOut();
    int ew = std::max(1, int(footprint.extent.width)), eh = std::max(1, int(footprint.extent.height));
    footprint.weight = Raster(ew, eh, 1);
    footprint.object = Raster(ew, eh, 1);
    footprint.namedBox = {double(box.x), double(box.y), double(box.w), double(box.h)};
    auto record = [&](const Raster& weight, const Raster& object, int x, int y) {
        stamp(footprint.weight, footprint.extent, weight, x, y);
        stamp(footprint.object, footprint.extent, object, x, y);
    };
    switch (edit.kind) {
    case EditKind::Remove: {
        FoundObject object = EditRenderer::objectOf(original, edit.area, edit);
        blend(original.region(box.x + fromX, box.y + fromY, box.w, box.h), object.mask, box.x, box.y);
        record(object.mask, object.tight, box.x, box.y);
        footprint.named = object.tight;
        break;
    }
    case EditKind::Add: {
        display::Rectangle source = edit.area.roundedOut().translated(fromX, fromY);
        FoundObject object = EditRenderer::objectOf(original, source, edit);
        Raster patch = original.region(box.x + fromX, box.y + fromY, box.w, box.h);
        if (edit.mask == EditMask::Polygon)
            lay(patch, object.mask, box.x, box.y);
        else
            blend(patch, object.mask, box.x, box.y);
        record(object.mask, object.tight, box.x, box.y);
        footprint.namedBox = source;
        footprint.named = object.tight;
        break;
    }
    case EditKind::Move: {
        FoundObject object = EditRenderer::objectOf(original, edit.area, edit);
        int toX = box.x + rounded(edit.toX), toY = box.y + rounded(edit.toY);
        blend(original.region(box.x + fromX, box.y + fromY, box.w, box.h), object.mask, box.x, box.y);
        if (edit.mask == EditMask::Polygon)
            lay(original.region(box.x, box.y, box.w, box.h), object.mask, toX, toY);
        else
            blend(original.region(box.x, box.y, box.w, box.h), object.mask, toX, toY);
        record(object.mask, object.tight, box.x, box.y);
        record(object.mask, object.tight, toX, toY);
        footprint.named = object.tight;
        break;
    }
    case EditKind::Recolour: {
        FoundObject object = EditRenderer::objectOf(original, edit.area, edit);
        recolour(original, altered, left, top, box, object.tight, edit);
        record(object.tight, object.tight, box.x, box.y);
        footprint.named = object.tight;
        break;
    }
    case EditKind::Mirror: {
        FoundObject object = EditRenderer::objectOf(original, edit.area, edit);
        Raster mask = ObjectMask::maximum(object.mask, object.mask.mirroredHorizontally());
        blend(original.region(box.x, box.y, box.w, box.h).mirroredHorizontally(), mask, box.x, box.y);
        record(mask, ObjectMask::maximum(object.tight, object.tight.mirroredHorizontally()), box.x, box.y);
        footprint.named = object.tight;
        break;
    }
    case EditKind::Stretch: {
        FoundObject object = EditRenderer::objectOf(original, edit.area, edit);
        double cx = box.w / 2.0, cy = edit.scaleY > 1 ? baseOf(object.mask) : box.h / 2.0;
        Raster content = original.region(box.x, box.y, box.w, box.h);
        Raster mask = ObjectMask::maximum(object.mask, scaledAbout(object.mask, cx, cy, edit.scaleX, edit.scaleY));
        blend(scaledAbout(content, cx, cy, edit.scaleX, edit.scaleY), mask, box.x, box.y);
        record(mask, ObjectMask::maximum(object.tight, scaledAbout(object.tight, cx, cy, edit.scaleX, edit.scaleY)), box.x, box.y);
        footprint.named = object.tight;
        break;
    }
    }
    return footprint;
}

} // namespace album

/*
 * Measures how far two pictures of equal size differ at each pixel, then turns that one-channel
 * map into rectangles. compute builds the map; boundsAbove and regions only read it, and both
 * compare strictly, so a pixel exactly at the threshold counts as unchanged. Their boxes are in
 * the map's own pixels, and nothing is kept between calls.
 */
#include "album/diff/ChangeMap.h"

#include "album/imaging/Blur.h"
#include "album/imaging/Colour.h"

#include <algorithm>
#include <cstdint>

namespace album {

Raster ChangeMap::compute(const Raster& original, const Raster& altered, double blurSigma)
{
    // Unsmoothed, the pictures are read as they are, not copied.
    Raster smoothA, smoothB;
    if (blurSigma > 0) {
        smoothA = Blur::gaussian(original, blurSigma);
        smoothB = Blur::gaussian(altered, blurSigma);
    }
    const Raster& a = blurSigma > 0 ? smoothA : original;
    const Raster& b = blurSigma > 0 ? smoothB : altered;
    // The size comes from the first picture alone, and b is read at each of its pixels, so the
    // second picture must not be smaller.
    Raster change(a.width(), a.height(), 1);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            *change.at(x, y) = Colour::difference(a.at(x, y), b.at(x, y));
    return change;
}

display::Rectangle ChangeMap::boundsAbove(const Raster& change, const display::Rectangle& within, float threshold)
{
    // Clipped to the map, so the loops below can index it directly even when `within` reaches past
    // an edge.
    display::Rectangle area = within.roundedOut().intersection({0, 0, double(change.width()), double(change.height())});
    // The bounds start inside out: the first changed pixel sets all four sides, and right stays -1
    // if there is none.
    int left = change.width(), top = change.height(), right = -1, bottom = -1;
    for (int y = int(area.y); y < int(area.bottom()); ++y)
        for (int x = int(area.x); x < int(area.right()); ++x)
            if (*change.at(x, y) > threshold) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return {};
    // The last changed column and row belong to the box, hence the + 1: columns 3 to 7 give a
    // width of 5.
    return {double(left), double(top), double(right - left + 1), double(bottom - top + 1)};
}

std::vector<display::Rectangle> ChangeMap::regions(const Raster& change, float threshold, int join, int minPixels)
{
    int w = change.width(), h = change.height();
    Raster above(w, h, 1);
    for (std::size_t i = 0; i < above.data().size(); ++i)
        above.data()[i] = change.data()[i] > threshold ? 1.0f : 0.0f;
    // Growing by a box of radius `join`: any changed pixel within reach marks the pixel.
    Raster grown = Blur::box(above, join);

    std::vector<int> label(std::size_t(w) * std::size_t(h), -1);
    struct Region {
        display::Rectangle bounds;
        int pixels = 0;
    };
    std::vector<Region> found;
    std::vector<int> stack;
    // Each grown pixel without a label starts a flood fill. Its stack is a vector, so a large
    // region does not deepen the call stack.
    for (int start = 0; start < w * h; ++start) {
        if (label[std::size_t(start)] >= 0 || grown.data()[std::size_t(start)] <= 0)
            continue;
        int id = int(found.size());
        found.push_back({});
        Region& region = found.back();
        int left = w, top = h, right = -1, bottom = -1;
        stack.assign(1, start);
        label[std::size_t(start)] = id;
        while (!stack.empty()) {
            int p = stack.back();
            stack.pop_back();
            int x = p % w, y = p / w;
            // The fill walks over grown pixels, but only changed ones count and widen the bounds.
            // Two specks bridged by the growth thus share one box that the growth itself does not
            // enlarge.
            if (above.data()[std::size_t(p)] > 0) {
                ++region.pixels;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            const int neighbours[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& d : neighbours) {
                // Tested as coordinates before the index is built: p + 1 at the end of a row would
                // be the first pixel of the next.
                int nx = x + d[0], ny = y + d[1];
                if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                    continue;
                int q = ny * w + nx;
                if (label[std::size_t(q)] < 0 && grown.data()[std::size_t(q)] > 0) {
                    // Labelled when pushed, not when popped, so no pixel enters the stack twice.
                    label[std::size_t(q)] = id;
                    stack.push_back(q);
                }
            }
        }
        if (right >= 0)
            region.bounds = {double(left), double(top), double(right - left + 1), double(bottom - top + 1)};
    }

    std::vector<display::Rectangle> boxes;
    for (const auto& region : found)
        if (region.pixels >= minPixels)
            boxes.push_back(region.bounds);
    // Boxes of separate regions can still overlap (an L-shaped change and a dot in its
    // corner); one difference each would overlap, so such boxes become one.
    for (bool merged = true; merged;) {
        // One merge per pass, then the search starts over, because the united box may now reach a
        // box already compared and the erase shifts the indexes. It ends, as each merge shortens
        // the list.
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < boxes.size() && !merged; ++j)
                if (boxes[i].inflated(join).intersects(boxes[j])) {
                    boxes[i] = boxes[i].united(boxes[j]);
                    boxes.erase(boxes.begin() + std::ptrdiff_t(j));
                    merged = true;
                }
    }
    std::sort(boxes.begin(), boxes.end(),
              [](const display::Rectangle& a, const display::Rectangle& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return boxes;
}

} // namespace album

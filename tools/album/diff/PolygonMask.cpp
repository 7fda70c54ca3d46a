/*
 * Turns a drawn polygon into a soft mask and can then move that mask's edge onto a nearby colour
 * edge. Coverage comes from counting sample points between pairs of crossings along scan lines.
 * Snapping keeps the mask where it is well clear of its own edge, and lets each pixel near the
 * edge choose between the mean colours of the two settled sides. Neither step keeps state between
 * calls.
 */
#include "album/diff/PolygonMask.h"

#include "album/imaging/Blur.h"
#include "album/imaging/Colour.h"
#include "album/imaging/Mask.h"

#include <algorithm>
#include <cmath>

namespace album {

Raster PolygonMask::coverage(const std::vector<display::Point>& points, const display::Rectangle& box)
{
    constexpr int kSamples = 4;
    display::Rectangle r = box.roundedOut();
    int w = std::max(1, int(r.width)), h = std::max(1, int(r.height));
    Raster mask(w, h, 1);
    std::vector<double> crossings;
    for (int j = 0; j < h; ++j)
        for (int s = 0; s < kSamples; ++s) {
            // One scan line through the sample row; the spans between pairs of crossings
            // are inside.
            double y = r.y + j + (s + 0.5) / kSamples;
            crossings.clear();
            for (std::size_t i = 0; i < points.size(); ++i) {
                const display::Point& a = points[i];
                const display::Point& b = points[(i + 1) % points.size()];
                // Counting one end of an edge and not the other keeps the number of crossings even
                // when the line runs through a corner. It also skips level edges, which would
                // divide by zero below.
                if ((a.y <= y) == (b.y <= y))
                    continue;
                crossings.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
            }
            std::sort(crossings.begin(), crossings.end());
            for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
                int first = std::max(0, int(std::floor(crossings[k] - r.x)));
                int last = std::min(w - 1, int(std::floor(crossings[k + 1] - r.x)));
                for (int i = first; i <= last; ++i)
                    for (int t = 0; t < kSamples; ++t) {
                        double x = r.x + i + (t + 0.5) / kSamples;
                        // With r.x at 0, crossings at 2.3 and 4.6 take three samples of pixel 2
                        // (2.375, 2.625, 2.875), so four such rows give it 12/16 = 0.75.
                        if (x >= crossings[k] && x < crossings[k + 1])
                            *mask.at(i, j) += 1.0f / (kSamples * kSamples);
                    }
            }
        }
    return mask;
}

Raster PolygonMask::snapped(const Raster& coverage, const Raster& picture, double band)
{
    int w = coverage.width(), h = coverage.height(), radius = std::max(1, int(std::lround(band)));
    Raster inside = Mask::hardened(coverage);
    // Sure inside and sure outside: farther than the band from the drawn line.
    Raster near = Blur::box(inside, radius);
    Raster sureIn(w, h, 1), sureOut(w, h, 1);
    for (std::size_t i = 0; i < near.data().size(); ++i) {
        sureIn.data()[i] = near.data()[i] >= 0.999f ? 1.0f : 0.0f;
        sureOut.data()[i] = near.data()[i] <= 0.001f ? 1.0f : 0.0f;
    }
    // The mean colour of each side around every pixel.
    auto weighted = [&](const Raster& side) {
        // Zeroing the other pixels makes the blur a sum over this side alone; dividing by the
        // equally blurred count later cancels the window size.
        Raster product = picture;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    product.at(x, y)[c] *= *side.at(x, y);
        // Twice the radius just spans the undecided band: at radius 3 a straight edge leaves six
        // undecided pixels, the farthest 6 from the other side's first sure one.
        return Blur::box(product, 2 * radius);
    };
    Raster inSum = weighted(sureIn), outSum = weighted(sureOut);
    Raster inCount = Blur::box(sureIn, 2 * radius), outCount = Blur::box(sureOut, 2 * radius);
    Raster chosen = inside;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float ni = *inCount.at(x, y), no = *outCount.at(x, y);
            // Where one side has no sure pixel in reach, as in a part too thin to hold any, the
            // drawn side stands and no mean is divided by zero.
            if (*sureIn.at(x, y) > 0 || *sureOut.at(x, y) > 0 || ni <= 0 || no <= 0)
                continue;
            float meanIn[3], meanOut[3];
            for (int c = 0; c < 3; ++c) {
                meanIn[c] = inSum.at(x, y)[c] / ni;
                meanOut[c] = outSum.at(x, y)[c] / no;
            }
            const float* p = picture.at(x, y);
            *chosen.at(x, y) = Colour::difference(p, meanIn) < Colour::difference(p, meanOut) ? 1.0f : 0.0f;
        }
    // A pixel's majority smooths the speckle that grain leaves, and edges the outline.
    return Blur::box(Mask::hardened(Blur::box(chosen, 1)), 1);
}

} // namespace album

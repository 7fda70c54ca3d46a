#include "album/diff/PolygonMask.h"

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
                        if (x >= crossings[k] && x < crossings[k + 1])
                            *mask.at(i, j) += 1.0f / (kSamples * kSamples);
                    }
            }
        }
    return mask;
}

} // namespace album

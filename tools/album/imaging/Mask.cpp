#include "album/imaging/Mask.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace album {

Raster Mask::ellipse(int width, int height, double solid, double outer)
{
    // Exponent 3 covers more of the box than an ellipse, so square-ish objects fit.
    constexpr double kExponent = 3;
    Raster mask(width, height, 1);
    double cx = width / 2.0, cy = height / 2.0;
    // The powers of the distances along each axis, once per column and once per row.
    std::vector<double> px(std::size_t(std::max(width, 0))), py(std::size_t(std::max(height, 0)));
    for (int x = 0; x < width; ++x)
        px[std::size_t(x)] = std::pow(std::abs((x + 0.5 - cx) / cx), kExponent);
    for (int y = 0; y < height; ++y)
        py[std::size_t(y)] = std::pow(std::abs((y + 0.5 - cy) / cy), kExponent);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double r = std::pow(px[std::size_t(x)] + py[std::size_t(y)], 1 / kExponent);
            double t = std::clamp((outer - r) / (outer - solid), 0.0, 1.0);
            *mask.at(x, y) = float(t * t * (3 - 2 * t));
        }
    return mask;
}

Raster Mask::product(const Raster& a, const Raster& b)
{
    Raster out = a;
    for (std::size_t i = 0; i < out.data().size(); ++i)
        out.data()[i] *= b.data()[i];
    return out;
}

Raster Mask::hardened(const Raster& soft)
{
    Raster hard = soft;
    for (float& v : hard.data())
        v = v >= 0.5f ? 1.0f : 0.0f;
    return hard;
}

} // namespace album

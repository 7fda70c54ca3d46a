#include "album/imaging/Mask.h"

#include <algorithm>
#include <cmath>

namespace album {

Raster Mask::ellipse(int width, int height, double solid, double outer)
{
    // Exponent 3 covers more of the box than an ellipse, so square-ish objects fit.
    constexpr double kExponent = 3;
    Raster mask(width, height, 1);
    double cx = width / 2.0, cy = height / 2.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double dx = std::abs((x + 0.5 - cx) / cx), dy = std::abs((y + 0.5 - cy) / cy);
            double r = std::pow(std::pow(dx, kExponent) + std::pow(dy, kExponent), 1 / kExponent);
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

} // namespace album

#include "album/imaging/Blur.h"

#include <algorithm>
#include <cmath>

namespace album {

namespace {

// Running-sum box filter along a line of n samples, stride apart, channels wide; the
// line's ends repeat. in and out must not overlap.
void boxLine(const float* in, float* out, int n, std::size_t stride, int channels, int radius)
{
    double norm = 1.0 / double(2 * radius + 1);
    double sum[4] = {0, 0, 0, 0};
    for (int i = -radius; i <= radius; ++i) {
        const float* p = in + std::size_t(std::clamp(i, 0, n - 1)) * stride;
        for (int c = 0; c < channels; ++c)
            sum[c] += p[c];
    }
    for (int i = 0; i < n; ++i) {
        float* o = out + std::size_t(i) * stride;
        for (int c = 0; c < channels; ++c)
            o[c] = float(sum[c] * norm);
        const float* add = in + std::size_t(std::min(i + radius + 1, n - 1)) * stride;
        const float* drop = in + std::size_t(std::max(i - radius, 0)) * stride;
        for (int c = 0; c < channels; ++c)
            sum[c] += double(add[c]) - double(drop[c]);
    }
}

} // namespace

Raster Blur::box(const Raster& source, int radius)
{
    if (radius <= 0 || source.isEmpty())
        return source;
    int w = source.width(), h = source.height(), ch = source.channels();
    Raster horizontal(w, h, ch);
    for (int y = 0; y < h; ++y)
        boxLine(source.at(0, y), horizontal.at(0, y), w, std::size_t(ch), ch, radius);
    Raster out(w, h, ch);
    std::size_t rowStride = std::size_t(w) * std::size_t(ch);
    for (int x = 0; x < w; ++x)
        boxLine(horizontal.at(x, 0), out.at(x, 0), h, rowStride, ch, radius);
    return out;
}

Raster Blur::gaussian(const Raster& source, double sigma)
{
    // Three boxes of radius r have a variance of 3 * ((2r + 1)^2 - 1) / 12 = r(r + 1).
    int radius = int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
    if (radius <= 0)
        return source;
    Raster out = box(source, radius);
    out = box(out, radius);
    return box(out, radius);
}

} // namespace album

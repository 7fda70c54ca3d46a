#include "album/imaging/Blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace album {

namespace {

// Running-sum box filter along a line of n samples, stride apart, channels wide.
void boxLine(const float* in, float* out, int n, std::size_t stride, int channels, int radius, std::vector<double>& sums)
{
    double norm = 1.0 / double(2 * radius + 1);
    for (int c = 0; c < channels; ++c) {
        auto value = [&](int i) { return double(in[std::size_t(std::clamp(i, 0, n - 1)) * stride + std::size_t(c)]); };
        double sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += value(i);
        sums.resize(std::size_t(n));
        for (int i = 0; i < n; ++i) {
            sums[std::size_t(i)] = sum;
            sum += value(i + radius + 1) - value(i - radius);
        }
        for (int i = 0; i < n; ++i)
            out[std::size_t(i) * stride + std::size_t(c)] = float(sums[std::size_t(i)] * norm);
    }
}

} // namespace

Raster Blur::box(const Raster& source, int radius)
{
    if (radius <= 0 || source.isEmpty())
        return source;
    int w = source.width(), h = source.height(), ch = source.channels();
    Raster horizontal(w, h, ch);
    std::vector<double> sums;
    for (int y = 0; y < h; ++y)
        boxLine(source.at(0, y), horizontal.at(0, y), w, std::size_t(ch), ch, radius, sums);
    Raster out(w, h, ch);
    std::size_t rowStride = std::size_t(w) * std::size_t(ch);
    for (int x = 0; x < w; ++x)
        boxLine(horizontal.at(x, 0), out.at(x, 0), h, rowStride, ch, radius, sums);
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

#include "album/imaging/Blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace album {

namespace {

// Running-sum box filter along a row of n pixels, channels wide; the row's ends repeat.
// in and out must not overlap.
void boxLine(const float* in, float* out, int n, int channels, int radius)
{
    double norm = 1.0 / double(2 * radius + 1);
    double sum[4] = {0, 0, 0, 0};
    for (int i = -radius; i <= radius; ++i) {
        const float* p = in + std::size_t(std::clamp(i, 0, n - 1)) * std::size_t(channels);
        for (int c = 0; c < channels; ++c)
            sum[c] += p[c];
    }
    for (int i = 0; i < n; ++i) {
        float* o = out + std::size_t(i) * std::size_t(channels);
        for (int c = 0; c < channels; ++c)
            o[c] = float(sum[c] * norm);
        const float* add = in + std::size_t(std::min(i + radius + 1, n - 1)) * std::size_t(channels);
        const float* drop = in + std::size_t(std::max(i - radius, 0)) * std::size_t(channels);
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
        boxLine(source.at(0, y), horizontal.at(0, y), w, ch, radius);
    // The vertical pass runs the running sums of all columns side by side, row by row,
    // so it reads the picture in the order it lies in memory; each column's sum sees the
    // same additions in the same order as boxLine's would.
    Raster out(w, h, ch);
    std::size_t rowValues = std::size_t(w) * std::size_t(ch);
    double norm = 1.0 / double(2 * radius + 1);
    std::vector<double> sum(rowValues, 0.0);
    for (int i = -radius; i <= radius; ++i) {
        const float* p = horizontal.at(0, std::clamp(i, 0, h - 1));
        for (std::size_t v = 0; v < rowValues; ++v)
            sum[v] += p[v];
    }
    for (int y = 0; y < h; ++y) {
        float* o = out.at(0, y);
        for (std::size_t v = 0; v < rowValues; ++v)
            o[v] = float(sum[v] * norm);
        const float* add = horizontal.at(0, std::min(y + radius + 1, h - 1));
        const float* drop = horizontal.at(0, std::max(y - radius, 0));
        for (std::size_t v = 0; v < rowValues; ++v)
            sum[v] += double(add[v]) - double(drop[v]);
    }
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

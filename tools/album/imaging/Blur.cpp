#include "album/imaging/Blur.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

namespace album {

namespace {

// Rows are filtered this many at a time: each running sum waits on the one before it,
// so one row alone leaves the processor idle between additions, while the sums of
// several rows side by side go through together.
constexpr int kRowsAtOnce = 8;

// The running-sum box filter along rows [y0, y0 + count) of a w-wide picture, Channels
// values a pixel; the rows' ends repeat. Each sum sees exactly the additions, in the
// same order, that a row filtered alone would.
template <int Channels>
void boxRows(const Raster& in, Raster& out, int y0, int count, int radius)
{
    const int n = in.width();
    const double norm = 1.0 / double(2 * radius + 1);
    double sum[kRowsAtOnce][Channels] = {};
    const float* rows[kRowsAtOnce];
    float* outs[kRowsAtOnce];
    for (int r = 0; r < count; ++r) {
        rows[r] = in.at(0, y0 + r);
        outs[r] = out.at(0, y0 + r);
    }
    for (int i = -radius; i <= radius; ++i) {
        std::size_t at = std::size_t(std::clamp(i, 0, n - 1)) * Channels;
        for (int r = 0; r < count; ++r)
            for (int c = 0; c < Channels; ++c)
                sum[r][c] += rows[r][at + std::size_t(c)];
    }
    for (int i = 0; i < n; ++i) {
        std::size_t at = std::size_t(i) * Channels;
        std::size_t add = std::size_t(std::min(i + radius + 1, n - 1)) * Channels;
        std::size_t drop = std::size_t(std::max(i - radius, 0)) * Channels;
        for (int r = 0; r < count; ++r)
            for (int c = 0; c < Channels; ++c) {
                outs[r][at + std::size_t(c)] = float(sum[r][c] * norm);
                sum[r][c] += double(rows[r][add + std::size_t(c)]) - double(rows[r][drop + std::size_t(c)]);
            }
    }
}

template <int Channels>
void horizontalPass(const Raster& in, Raster& out, int radius)
{
    for (int y = 0; y < in.height(); y += kRowsAtOnce)
        boxRows<Channels>(in, out, y, std::min(kRowsAtOnce, in.height() - y), radius);
}

// One box pass of source into out, through between (both source-sized; out may be
// source itself, which the horizontal pass has read in full before out is written).
void boxPass(const Raster& source, Raster& between, Raster& out, int radius)
{
    int w = source.width(), h = source.height(), ch = source.channels();
    assert((ch == 1 || ch == 3) && "Blur::box: pictures have 1 or 3 channels");
    if (ch == 1)
        horizontalPass<1>(source, between, radius);
    else
        horizontalPass<3>(source, between, radius);
    // The vertical pass runs the running sums of all columns side by side, row by row,
    // so it reads the picture in the order it lies in memory; each column's sum sees the
    // same additions in the same order as a row's does.
    std::size_t rowValues = std::size_t(w) * std::size_t(ch);
    double norm = 1.0 / double(2 * radius + 1);
    std::vector<double> sum(rowValues, 0.0);
    for (int i = -radius; i <= radius; ++i) {
        const float* p = between.at(0, std::clamp(i, 0, h - 1));
        for (std::size_t v = 0; v < rowValues; ++v)
            sum[v] += p[v];
    }
    for (int y = 0; y < h; ++y) {
        float* o = out.at(0, y);
        const float* add = between.at(0, std::min(y + radius + 1, h - 1));
        const float* drop = between.at(0, std::max(y - radius, 0));
        for (std::size_t v = 0; v < rowValues; ++v) {
            o[v] = float(sum[v] * norm);
            sum[v] += double(add[v]) - double(drop[v]);
        }
    }
}

} // namespace

Raster Blur::box(const Raster& source, int radius)
{
    if (radius <= 0 || source.isEmpty())
        return source;
    Raster between(source.width(), source.height(), source.channels());
    Raster out(source.width(), source.height(), source.channels());
    boxPass(source, between, out, radius);
    return out;
}

Raster Blur::gaussian(const Raster& source, double sigma)
{
    // Three boxes of radius r have a variance of 3 * ((2r + 1)^2 - 1) / 12 = r(r + 1).
    int radius = int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
    if (radius <= 0 || source.isEmpty())
        return source;
    // The three passes share two pictures instead of making six.
    Raster between(source.width(), source.height(), source.channels());
    Raster out(source.width(), source.height(), source.channels());
    boxPass(source, between, out, radius);
    boxPass(out, between, out, radius);
    boxPass(out, between, out, radius);
    return out;
}

} // namespace album

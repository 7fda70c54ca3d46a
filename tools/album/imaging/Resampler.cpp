#include "album/imaging/Resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace album {

namespace {

constexpr double kLobes = 3;

double lanczos(double x)
{
    x = std::abs(x);
    if (x < 1e-9)
        return 1;
    if (x >= kLobes)
        return 0;
    double px = std::numbers::pi * x;
    return kLobes * std::sin(px) * std::sin(px / kLobes) / (px * px);
}

// For each output position along one axis: the first source index and the normalised
// weights of the source pixels it mixes.
struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<float> weights;  // count[i] entries per output, packed at stride
    int stride = 0;
};

Taps makeTaps(double start, double length, int sourceSize, int outputSize)
{
    double scale = double(outputSize) / length;
    double support = scale < 1 ? kLobes / scale : kLobes;
    double filterScale = scale < 1 ? scale : 1;
    Taps taps;
    taps.stride = int(std::ceil(support)) * 2 + 3;
    taps.first.resize(std::size_t(outputSize));
    taps.count.resize(std::size_t(outputSize));
    taps.weights.assign(std::size_t(outputSize) * std::size_t(taps.stride), 0.0f);
    for (int i = 0; i < outputSize; ++i) {
        double center = start + (i + 0.5) / scale;
        int lo = int(std::floor(center - support));
        int hi = int(std::ceil(center + support));
        double sum = 0;
        std::vector<double> w;
        for (int s = lo; s <= hi; ++s) {
            double value = lanczos((s + 0.5 - center) * filterScale);
            w.push_back(value);
            sum += value;
        }
        // Indices outside the source repeat its edge: fold their weights onto the edge.
        std::vector<double> folded;
        int foldedFirst = std::clamp(lo, 0, sourceSize - 1);
        int foldedLast = std::clamp(hi, 0, sourceSize - 1);
        folded.assign(std::size_t(foldedLast - foldedFirst + 1), 0.0);
        for (int s = lo; s <= hi; ++s)
            folded[std::size_t(std::clamp(s, 0, sourceSize - 1) - foldedFirst)] += w[std::size_t(s - lo)];
        taps.first[std::size_t(i)] = foldedFirst;
        taps.count[std::size_t(i)] = int(folded.size());
        for (std::size_t k = 0; k < folded.size(); ++k)
            taps.weights[std::size_t(i) * std::size_t(taps.stride) + k] = float(folded[k] / sum);
    }
    return taps;
}

} // namespace

Raster Resampler::resize(const Raster& source, const display::Rectangle& area, int width, int height)
{
    int channels = source.channels();
    Taps columns = makeTaps(area.x, area.width, source.width(), width);
    Taps rows = makeTaps(area.y, area.height, source.height(), height);

    // Horizontal pass over the source rows that the vertical pass will read.
    int rowFirst = rows.first.front();
    int rowLast = 0;
    for (int j = 0; j < height; ++j)
        rowLast = std::max(rowLast, rows.first[std::size_t(j)] + rows.count[std::size_t(j)] - 1);
    Raster horizontal(width, rowLast - rowFirst + 1, channels);
    for (int y = rowFirst; y <= rowLast; ++y) {
        for (int i = 0; i < width; ++i) {
            float* out = horizontal.at(i, y - rowFirst);
            const float* weights = columns.weights.data() + std::size_t(i) * std::size_t(columns.stride);
            const float* in = source.at(columns.first[std::size_t(i)], y);
            float acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < columns.count[std::size_t(i)]; ++k, in += channels)
                for (int c = 0; c < channels; ++c)
                    acc[c] += in[c] * weights[k];
            std::copy_n(acc, channels, out);
        }
    }

    Raster out(width, height, channels);
    std::size_t rowValues = std::size_t(width) * std::size_t(channels);
    for (int j = 0; j < height; ++j) {
        const float* weights = rows.weights.data() + std::size_t(j) * std::size_t(rows.stride);
        int first = rows.first[std::size_t(j)] - rowFirst;
        float* target = out.at(0, j);
        for (int k = 0; k < rows.count[std::size_t(j)]; ++k) {
            const float* in = horizontal.at(0, first + k);
            float weight = weights[k];
            for (std::size_t v = 0; v < rowValues; ++v)
                target[v] += in[v] * weight;
        }
    }
    return out;
}

} // namespace album

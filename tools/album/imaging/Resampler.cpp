#include "album/imaging/Resampler.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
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

// For each output position of [from, to) along one axis: the first source index and
// the normalised weights of the source pixels it mixes. A position's taps do not
// depend on which others are made with it.
struct Taps {
    int from = 0;
    std::vector<int> first;
    std::vector<int> count;
    std::vector<float> weights;  // count entries per output, packed at stride
    int stride = 0;

    int firstOf(int i) const { return first[std::size_t(i - from)]; }
    int countOf(int i) const { return count[std::size_t(i - from)]; }
    const float* weightsOf(int i) const { return weights.data() + std::size_t(i - from) * std::size_t(stride); }
};

Taps makeTaps(double start, double length, int sourceSize, int outputSize, int from, int to)
{
    double scale = double(outputSize) / length;
    double support = scale < 1 ? kLobes / scale : kLobes;
    double filterScale = scale < 1 ? scale : 1;
    Taps taps;
    taps.from = from;
    taps.stride = int(std::ceil(support)) * 2 + 3;
    taps.first.resize(std::size_t(to - from));
    taps.count.resize(std::size_t(to - from));
    taps.weights.assign(std::size_t(to - from) * std::size_t(taps.stride), 0.0f);
    std::vector<double> w, folded;
    for (int i = from; i < to; ++i) {
        double center = start + (i + 0.5) / scale;
        int lo = int(std::floor(center - support));
        int hi = int(std::ceil(center + support));
        double sum = 0;
        w.clear();
        for (int s = lo; s <= hi; ++s) {
            double value = lanczos((s + 0.5 - center) * filterScale);
            w.push_back(value);
            sum += value;
        }
        // Indices outside the source repeat its edge: fold their weights onto the edge.
        int foldedFirst = std::clamp(lo, 0, sourceSize - 1);
        int foldedLast = std::clamp(hi, 0, sourceSize - 1);
        folded.assign(std::size_t(foldedLast - foldedFirst + 1), 0.0);
        for (int s = lo; s <= hi; ++s)
            folded[std::size_t(std::clamp(s, 0, sourceSize - 1) - foldedFirst)] += w[std::size_t(s - lo)];
        // The window's ends reach where the filter is zero (a fifth of the taps when
        // shrinking a little). A zero tap adds a zero to a sum that, begun at +0, is never
        // -0, so leaving it out changes no value of a finite picture.
        std::size_t skip = 0, keep = folded.size();
        while (keep > 1 && folded[skip] == 0) {
            ++skip;
            --keep;
        }
        while (keep > 1 && folded[skip + keep - 1] == 0)
            --keep;
        taps.first[std::size_t(i - from)] = foldedFirst + int(skip);
        taps.count[std::size_t(i - from)] = int(keep);
        for (std::size_t k = 0; k < keep; ++k)
            taps.weights[std::size_t(i - from) * std::size_t(taps.stride) + k] = float(folded[skip + k] / sum);
    }
    return taps;
}

// The rows a pass reads, as floats: a Raster's own, or an 8-bit picture's RGB turned
// into the floats Raster::fromBitmap makes of them, one row at a time and only over the
// columns the pass reads. origin is the column of a row's first value. A row may be
// read one float past its last pixel (Sum<3>::load), so rows that end a buffer are
// handed out from a copy with room behind it. A Raster may hold only a window of the
// picture, from (left, top) on.
struct FloatRows {
    const Raster& raster;
    int left = 0;
    int top = 0;
    std::vector<float> scratch = {};
    int channels() const { return raster.channels(); }
    const float* row(int y, int from, int to, int& origin)
    {
        origin = left;
        if (y - top + 1 < raster.height())
            return raster.at(0, y - top);
        const float* in = raster.at(from - left, y - top);
        scratch.assign(in, in + std::size_t(to - from) * std::size_t(channels()));
        scratch.push_back(0);
        origin = from;
        return scratch.data();
    }
};

struct ByteRows {
    const platform::Bitmap& bitmap;
    const float* values = Raster::byteValues();
    std::vector<float> scratch = {};
    static int channels() { return 3; }
    const float* row(int y, int from, int to, int& origin)
    {
        scratch.resize(std::size_t(to - from) * 3 + 1);
        const std::uint8_t* in = bitmap.pixel(from, y);
        float* out = scratch.data();
        for (int x = from; x < to; ++x, in += 4, out += 3) {
            out[0] = values[in[0]];
            out[1] = values[in[1]];
            out[2] = values[in[2]];
        }
        origin = from;
        return scratch.data();
    }
};

// The running sum of one output pixel. With 3 channels the three sums are three lanes of
// one vector (the fourth lane adds up a neighbour's value and is dropped), so a tap
// costs one multiply and one add, and each lane still computes exactly the sum that
// the channel alone would.
template <int Channels>
struct Sum;

template <>
struct Sum<1> {
    using Value = float;
    static float load(const float* p) { return *p; }
    static void store(float sum, float* out) { *out = sum; }
};

template <>
struct Sum<3> {
    using Value = float __attribute__((vector_size(16)));
    static Value load(const float* p)
    {
        Value v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static void store(Value sum, float* out) { std::memcpy(out, &sum, 3 * sizeof(float)); }
};

// Output columns [x0, x1) of one source row through the horizontal taps.
template <int Channels>
void horizontal(const float* row, int origin, const Taps& columns, int x0, int x1, float* out)
{
    using S = Sum<Channels>;
    for (int i = x0; i < x1; ++i, out += Channels) {
        const float* in = row + std::size_t(columns.firstOf(i) - origin) * Channels;
        const float* weights = columns.weightsOf(i);
        typename S::Value sum = {};
        for (int k = 0; k < columns.countOf(i); ++k, in += Channels)
            sum += S::load(in) * weights[k];
        S::store(sum, out);
    }
}

// The part [x0, x1) x [y0, y1) of the scaled picture, row by row: emit(y, values) gets
// each output row's (x1 - x0) * channels values. The horizontal pass keeps only the
// source rows that the vertical taps of the current row still need, in a ring.
template <int Channels, typename Rows, typename Emit>
void scaleRows(Rows& source, const Taps& columns, const Taps& rows, int x0, int x1, int y0, int y1, Emit emit)
{
    // The source columns the horizontal taps read.
    int from = columns.firstOf(x0), to = from;
    for (int i = x0; i < x1; ++i)
        to = std::max(to, columns.firstOf(i) + columns.countOf(i));
    std::size_t rowValues = std::size_t(x1 - x0) * Channels;
    int capacity = 1;
    for (int j = y0; j < y1; ++j)
        capacity = std::max(capacity, rows.countOf(j));
    std::vector<float> ring(std::size_t(capacity) * rowValues);
    auto slot = [&](int y) { return ring.data() + std::size_t(y % capacity) * rowValues; };
    std::vector<float> line(rowValues);
    int next = rows.firstOf(y0);  // the first source row not yet through the horizontal pass
    for (int j = y0; j < y1; ++j) {
        int first = rows.firstOf(j), count = rows.countOf(j);
        for (next = std::max(next, first); next < first + count; ++next) {
            int origin = 0;
            const float* in = source.row(next, from, to, origin);
            horizontal<Channels>(in, origin, columns, x0, x1, slot(next));
        }
        std::fill(line.begin(), line.end(), 0.0f);
        const float* weights = rows.weightsOf(j);
        for (int k = 0; k < count; ++k) {
            const float* in = slot(first + k);
            float weight = weights[k];
            for (std::size_t v = 0; v < rowValues; ++v)
                line[v] += in[v] * weight;
        }
        emit(j, line.data());
    }
}

template <typename Rows, typename Emit>
void scale(Rows&& source, int sourceWidth, int sourceHeight, const display::Rectangle& area, int width,
           int height, int x0, int x1, int y0, int y1, Emit emit)
{
    if (x1 <= x0 || y1 <= y0)
        return;
    Taps columns = makeTaps(area.x, area.width, sourceWidth, width, x0, x1);
    Taps rows = makeTaps(area.y, area.height, sourceHeight, height, y0, y1);
    assert((source.channels() == 1 || source.channels() == 3) && "Resampler: pictures have 1 or 3 channels");
    if (source.channels() == 1)
        scaleRows<1>(source, columns, rows, x0, x1, y0, y1, emit);
    else
        scaleRows<3>(source, columns, rows, x0, x1, y0, y1, emit);
}

template <typename Rows>
Raster resizeWhole(Rows&& source, int sourceWidth, int sourceHeight, const display::Rectangle& area, int width,
                   int height)
{
    Raster out(width, height, source.channels());
    std::size_t rowValues = std::size_t(width) * std::size_t(source.channels());
    scale(source, sourceWidth, sourceHeight, area, width, height, 0, width, 0, height,
          [&](int y, const float* values) { std::copy_n(values, rowValues, out.at(0, y)); });
    return out;
}

} // namespace

Raster Resampler::resize(const Raster& source, const display::Rectangle& area, int width, int height)
{
    return resizeWhole(FloatRows{source}, source.width(), source.height(), area, width, height);
}

Raster Resampler::resize(const platform::Bitmap& source, const display::Rectangle& area, int width, int height)
{
    return resizeWhole(ByteRows{source}, source.width, source.height, area, width, height);
}

void Resampler::resizePart(const Raster& source, int width, int height, const display::Rectangle& part,
                           platform::Bitmap& target, int x, int y)
{
    resizePart(Window{source, 0, 0, source.width(), source.height()}, width, height, part, target, x, y);
}

void Resampler::resizePart(const Window& source, int width, int height, const display::Rectangle& part,
                           platform::Bitmap& target, int x, int y)
{
    int x0 = int(part.x), y0 = int(part.y), x1 = int(part.right()), y1 = int(part.bottom());
    assert(x0 >= 0 && y0 >= 0 && x1 <= width && y1 <= height && "Resampler::resizePart: the part lies outside the picture");
    assert(x + (x1 - x0) <= target.width && y + (y1 - y0) <= target.height &&
           "Resampler::resizePart: the part does not fit in the target");
    assert(display::Rectangle(source.left, source.top, source.pixels.width(), source.pixels.height())
               .contains(footprint(source.width, source.height, width, height, part)) &&
           "Resampler::resizePart: the window does not hold what the part reads");
    display::Rectangle whole{0, 0, double(source.width), double(source.height)};
    scale(FloatRows{source.pixels, source.left, source.top}, source.width, source.height, whole, width, height, x0, x1,
          y0, y1, [&](int row, const float* values) {
              Raster::toBytes(values, x1 - x0, source.pixels.channels(), target.pixel(x, y + row - y0));
          });
}

display::Rectangle Resampler::footprint(int sourceWidth, int sourceHeight, int width, int height,
                                        const display::Rectangle& part)
{
    int x0 = int(part.x), y0 = int(part.y), x1 = int(part.right()), y1 = int(part.bottom());
    if (x1 <= x0 || y1 <= y0)
        return {};
    Taps columns = makeTaps(0, sourceWidth, sourceWidth, width, x0, x1);
    Taps rows = makeTaps(0, sourceHeight, sourceHeight, height, y0, y1);
    auto span = [](const Taps& taps, int from, int to) {
        int first = taps.firstOf(from), last = first;
        for (int i = from; i < to; ++i)
            last = std::max(last, taps.firstOf(i) + taps.countOf(i));
        return std::pair{first, last};
    };
    auto [left, right] = span(columns, x0, x1);
    auto [top, bottom] = span(rows, y0, y1);
    return {double(left), double(top), double(right - left), double(bottom - top)};
}

} // namespace album

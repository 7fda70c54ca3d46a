#include "album/imaging/Raster.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

namespace album {

namespace {

// The nearest bytes to values * 255 (halves up; 0 for values below 0 and for NaN): what
// std::lround gave, for a fraction of its cost. v - whole is exact for a float whose
// integral part is whole, so no halfway case rounds the wrong way. Two plain loops,
// which the compiler turns into vector code (one loop with both steps it does not).
void bytesOf(const float* values, int count, std::uint8_t* bytes)
{
    float clamped[256];
    for (int start = 0; start < count; start += 256) {
        int n = std::min(256, count - start);
        for (int i = 0; i < n; ++i) {
            float v = values[start + i] > 0.0f ? values[start + i] : 0.0f;
            clamped[i] = v < 1.0f ? v : 1.0f;
        }
        for (int i = 0; i < n; ++i) {
            float v = clamped[i] * 255.0f;
            int whole = int(v);
            bytes[start + i] = std::uint8_t(whole + int(v - float(whole) >= 0.5f));
        }
    }
}

} // namespace

Raster::Raster(int width, int height, int channels, float fill)
    : width_(width), height_(height), channels_(channels),
      data_(std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)) * std::size_t(channels), fill)
{
}

const float* Raster::byteValues()
{
    static const std::array<float, 256> values = [] {
        std::array<float, 256> table{};
        for (int i = 0; i < 256; ++i)
            table[std::size_t(i)] = float(i) / 255.0f;
        return table;
    }();
    return values.data();
}

void Raster::toBytes(const float* values, int count, int channels, std::uint8_t* rgba)
{
    // A few pixels at a time: every value to its byte, then the bytes spread to RGBA.
    constexpr int kChunk = 256;
    std::uint8_t bytes[kChunk * 3];
    while (count > 0) {
        int n = std::min(count, kChunk);
        if (channels == 3) {
            bytesOf(values, 3 * n, bytes);
            for (int i = 0; i < n; ++i, rgba += 4) {
                rgba[0] = bytes[3 * i];
                rgba[1] = bytes[3 * i + 1];
                rgba[2] = bytes[3 * i + 2];
                rgba[3] = 255;
            }
        } else {
            for (int i = 0; i < n; ++i, rgba += 4) {
                bytesOf(values + std::size_t(i) * std::size_t(channels), 1, rgba);
                rgba[1] = rgba[2] = rgba[0];
                rgba[3] = 255;
            }
        }
        values += std::size_t(n) * std::size_t(channels);
        count -= n;
    }
}

Raster Raster::fromBitmap(const platform::Bitmap& bitmap)
{
    Raster raster(bitmap.width, bitmap.height, 3);
    const std::uint8_t* in = bitmap.pixels.data();
    float* out = raster.data_.data();
    const float* values = byteValues();
    std::size_t count = std::size_t(bitmap.width) * std::size_t(bitmap.height);
    for (std::size_t i = 0; i < count; ++i, in += 4, out += 3)
        for (int c = 0; c < 3; ++c)
            out[c] = values[in[c]];
    return raster;
}

platform::Bitmap Raster::toBitmap() const
{
    platform::Bitmap bitmap(width_, height_);
    copyToBitmap(0, 0, width_, height_, bitmap, 0, 0);
    return bitmap;
}

void Raster::copyToBitmap(int x, int y, int w, int h, platform::Bitmap& target, int atX, int atY) const
{
    assert(atX >= 0 && atY >= 0 && atX + w <= target.width && atY + h <= target.height &&
           "Raster::copyToBitmap: the area does not fit in the target");
    if (isEmpty())
        return;
    int left = std::clamp(-x, 0, w), right = std::clamp(width_ - x, left, w);
    for (int j = 0; j < h; ++j) {
        int row = std::clamp(y + j, 0, height_ - 1);
        std::uint8_t* out = target.pixel(atX, atY + j);
        // Left and right of the raster its edge pixels repeat.
        for (int i = 0; i < left; ++i)
            toBytes(at(0, row), 1, channels_, out + std::size_t(i) * 4);
        if (right > left)
            toBytes(at(x + left, row), right - left, channels_, out + std::size_t(left) * 4);
        for (int i = right; i < w; ++i)
            toBytes(at(width_ - 1, row), 1, channels_, out + std::size_t(i) * 4);
    }
}

const float* Raster::clamped(int x, int y) const
{
    return at(std::clamp(x, 0, width_ - 1), std::clamp(y, 0, height_ - 1));
}

void Raster::sample(double x, double y, float* out) const
{
    double fx = x - 0.5, fy = y - 0.5;
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float ax = float(fx - x0), ay = float(fy - y0);
    const float* p00 = clamped(x0, y0);
    const float* p10 = clamped(x0 + 1, y0);
    const float* p01 = clamped(x0, y0 + 1);
    const float* p11 = clamped(x0 + 1, y0 + 1);
    for (int c = 0; c < channels_; ++c) {
        float top = p00[c] + (p10[c] - p00[c]) * ax;
        float bottom = p01[c] + (p11[c] - p01[c]) * ax;
        out[c] = top + (bottom - top) * ay;
    }
}

Raster Raster::region(int x, int y, int w, int h) const
{
    Raster out(w, h, channels_);
    if (out.isEmpty() || isEmpty())
        return out;
    // Columns [left, right) of the region lie inside this raster and are copied a row
    // at a time; the others repeat the edge.
    int left = std::clamp(-x, 0, w), right = std::clamp(width_ - x, left, w);
    for (int j = 0; j < h; ++j) {
        int row = std::clamp(y + j, 0, height_ - 1);
        for (int i = 0; i < left; ++i)
            std::copy_n(at(0, row), channels_, out.at(i, j));
        if (right > left)
            std::copy_n(at(x + left, row), std::size_t(right - left) * std::size_t(channels_), out.at(left, j));
        for (int i = right; i < w; ++i)
            std::copy_n(at(width_ - 1, row), channels_, out.at(i, j));
    }
    return out;
}

void Raster::paste(const Raster& patch, int x, int y)
{
    int left = std::max(0, x), top = std::max(0, y);
    int right = std::min(width_, x + patch.width_), bottom = std::min(height_, y + patch.height_);
    for (int j = top; j < bottom && left < right; ++j)
        std::copy_n(patch.at(left - x, j - y), std::size_t(right - left) * std::size_t(channels_), at(left, j));
}

Raster Raster::mirroredHorizontally() const
{
    Raster out(width_, height_, channels_);
    for (int j = 0; j < height_; ++j)
        for (int i = 0; i < width_; ++i)
            std::copy_n(at(width_ - 1 - i, j), channels_, out.at(i, j));
    return out;
}

} // namespace album

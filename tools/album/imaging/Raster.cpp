#include "album/imaging/Raster.h"

#include <algorithm>
#include <cmath>

namespace album {

Raster::Raster(int width, int height, int channels, float fill)
    : width_(width), height_(height), channels_(channels),
      data_(std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)) * std::size_t(channels), fill)
{
}

Raster Raster::fromBitmap(const platform::Bitmap& bitmap)
{
    Raster raster(bitmap.width, bitmap.height, 3);
    const std::uint8_t* in = bitmap.pixels.data();
    float* out = raster.data_.data();
    std::size_t count = std::size_t(bitmap.width) * std::size_t(bitmap.height);
    for (std::size_t i = 0; i < count; ++i, in += 4, out += 3)
        for (int c = 0; c < 3; ++c)
            out[c] = float(in[c]) / 255.0f;
    return raster;
}

platform::Bitmap Raster::toBitmap() const
{
    platform::Bitmap bitmap(width_, height_);
    std::uint8_t* out = bitmap.pixels.data();
    const float* in = data_.data();
    std::size_t count = std::size_t(width_) * std::size_t(height_);
    for (std::size_t i = 0; i < count; ++i, in += channels_, out += 4) {
        for (int c = 0; c < 3; ++c) {
            float value = in[channels_ == 3 ? c : 0];
            out[c] = std::uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
        }
        out[3] = 255;
    }
    return bitmap;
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
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            std::copy_n(clamped(x + i, y + j), channels_, out.at(i, j));
    return out;
}

void Raster::paste(const Raster& patch, int x, int y)
{
    int left = std::max(0, x), top = std::max(0, y);
    int right = std::min(width_, x + patch.width_), bottom = std::min(height_, y + patch.height_);
    for (int j = top; j < bottom; ++j)
        for (int i = left; i < right; ++i)
            std::copy_n(patch.at(i - x, j - y), channels_, at(i, j));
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

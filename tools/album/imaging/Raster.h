#pragma once

#include "platform/image/Bitmap.h"

#include <cstddef>
#include <vector>

// A picture or a map being worked on: floats per pixel, 1 channel (masks, change maps,
// saliency) or 3 (RGB, values 0..1 in the photo's own sRGB encoding). Filters overshoot
// a little; values are clamped only when a Bitmap is made.
//
// Plain value type; copies are deep. Not for sharing between threads while written.

namespace album {

class Raster {
public:
    Raster() = default;
    Raster(int width, int height, int channels, float fill = 0);

    static Raster fromBitmap(const platform::Bitmap& bitmap);
    platform::Bitmap toBitmap() const;
    // Writes the w x h area at (x, y) into target with its top left at (atX, atY), as
    // opaque 8-bit pixels (a 1-channel raster as grey), exactly as toBitmap would; parts
    // outside this raster repeat its edge pixels. The area must fit in target.
    void copyToBitmap(int x, int y, int w, int h, platform::Bitmap& target, int atX, int atY) const;

    // The conversions between bytes and values that fromBitmap and toBitmap use, for
    // code that reads or writes 8-bit pixels without a whole Raster between.
    static float fromByte(std::uint8_t value) { return byteValues()[value]; }
    // The 256 values of fromByte.
    static const float* byteValues();
    // count pixels of values to opaque RGBA: 3 channels as RGB, others as grey from
    // the first.
    static void toBytes(const float* values, int count, int channels, std::uint8_t* rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    int channels() const { return channels_; }
    bool isEmpty() const { return width_ <= 0 || height_ <= 0; }

    float* at(int x, int y) { return data_.data() + index(x, y); }
    const float* at(int x, int y) const { return data_.data() + index(x, y); }
    // For filters that reach past the edges: the nearest pixel inside.
    const float* clamped(int x, int y) const;
    // Bilinear sample at real coordinates (pixel centres at .5), edges clamped.
    void sample(double x, double y, float* out) const;

    // A copy of the w x h area at (x, y); parts outside repeat the edge pixels.
    Raster region(int x, int y, int w, int h) const;
    // Writes patch with its top left at (x, y), clipped to this raster.
    void paste(const Raster& patch, int x, int y);
    Raster mirroredHorizontally() const;

    std::vector<float>& data() { return data_; }
    const std::vector<float>& data() const { return data_; }

private:
    std::size_t index(int x, int y) const { return (std::size_t(y) * std::size_t(width_) + std::size_t(x)) * std::size_t(channels_); }

    int width_ = 0;
    int height_ = 0;
    int channels_ = 3;
    std::vector<float> data_;
};

} // namespace album

/*
 * Carries pixels from straight alpha to the GPU upload, and makes them ready again after a lost
 * context. markDirty() and resize() record what the next upload must carry; markUploaded() clears
 * that record and drops pixels that are not retained. prepareRestore() then relies on kept pixels
 * or on the restorer.
 */
#include "platform/display/TextureSource.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace display {

// Members initialise in declaration order, so width_ and height_ must stay declared before
// pixels_, which empties the bitmap they read.
TextureSource::TextureSource(platform::Bitmap straightPixels, Retain retain)
    : width_(straightPixels.width), height_(straightPixels.height), retain_(retain), pixels_(std::move(straightPixels))
{
    premultiply(pixels_);
}

TextureSource::~TextureSource()
{
    GpuResources::release(GpuResources::Kind::Texture, gpuName_);
}

void TextureSource::premultiply(platform::Bitmap& bitmap)
{
    std::uint8_t* p = bitmap.pixels.data();
    std::uint8_t* end = p + bitmap.pixels.size();
    for (; p < end; p += 4) {
        unsigned a = p[3];
        if (a == 255)
            continue;
        // Adding 127 rounds to the nearest: 201 at alpha 128 is 100.9 and becomes 101, not 100.
        p[0] = std::uint8_t((p[0] * a + 127) / 255);
        p[1] = std::uint8_t((p[1] * a + 127) / 255);
        p[2] = std::uint8_t((p[2] * a + 127) / 255);
    }
}

void TextureSource::markDirty(int x, int y, int w, int h)
{
    assert(retain_ == Retain::Yes && "TextureSource::markDirty: source is not editable");
    Rectangle r(x, y, w, h);
    dirty_ = dirty_ ? dirty_->united(r) : r;
}

void TextureSource::resize(int width, int height)
{
    assert(retain_ == Retain::Yes && "TextureSource::resize: source is not editable");
    platform::Bitmap grown(width, height);
    int rows = std::min(height, height_), cols = std::min(width, width_);
    for (int y = 0; y < rows; ++y)
        std::memcpy(grown.pixel(0, y), pixels_.pixel(0, y), std::size_t(cols) * 4);
    pixels_ = std::move(grown);
    width_ = width;
    height_ = height;
    needsFullUpload_ = true;
    // The full upload covers any region marked before.
    dirty_.reset();
}

void TextureSource::markUploaded(GpuName name)
{
    // An upload into the existing texture can report the same name; releasing it then would free
    // the texture in use.
    if (gpuName_.isValid() && (gpuName_.id != name.id || gpuName_.generation != name.generation))
        GpuResources::release(GpuResources::Kind::Texture, gpuName_);
    gpuName_ = name;
    needsFullUpload_ = false;
    dirty_.reset();
    if (retain_ == Retain::No)
        pixels_ = platform::Bitmap();
}

bool TextureSource::prepareRestore()
{
    gpuName_ = {};
    // Pixels still here are premultiplied already; only what the restorer reads needs it.
    if (pixels_.isEmpty()) {
        if (!restorer_)
            return false;
        pixels_ = restorer_();
        premultiply(pixels_);
        if (pixels_.width != width_ || pixels_.height != height_)
            return false;
    }
    needsFullUpload_ = true;
    return true;
}

} // namespace display

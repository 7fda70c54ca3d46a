#pragma once

#include "platform/display/textures/GpuResources.h"
#include "platform/display/textures/Texture.h"
#include "platform/image/Bitmap.h"

#include <functional>
#include <memory>

// A picture that goes to the GPU a band of rows at a time while a worker decodes it:
// each band is uploaded as it arrives, so the upload runs alongside the decoding, and no
// single frame pays for a whole picture. The texture is made once the last band is in;
// its pixels then live only on the GPU (a lost context restores them from the
// restorer). Without a render device (no framework, or a device that cannot), the
// bands are kept and the texture is made from them as any other.
//
// Made on any thread; used on the loop thread, whose framework's device it uploads to.
// A GPU texture that never became a Texture is released with this object.

namespace display {

class StreamedTexture {
public:
    StreamedTexture(int width, int height);
    ~StreamedTexture();
    StreamedTexture(const StreamedTexture&) = delete;
    StreamedTexture& operator=(const StreamedTexture&) = delete;

    // rows rows from y on, the picture's width of straight RGBA pixels (read during the
    // call only); bands come top to bottom.
    void addRows(int y, int rows, const std::uint8_t* pixels, platform::Bitmap::Alpha alpha);
    // After the last band. restorer gives the whole picture again.
    std::shared_ptr<Texture> finish(double scale, std::function<platform::Bitmap()> restorer);

private:
    int width_;
    int height_;
    bool started_ = false;
    platform::Bitmap::Alpha alpha_ = platform::Bitmap::Alpha::Opaque;  // of every band so far
    GpuName uploaded_;
    platform::Bitmap kept_;
};

} // namespace display

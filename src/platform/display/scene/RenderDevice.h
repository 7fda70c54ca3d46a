#pragma once

#include "platform/display/scene/RenderList.h"
#include "platform/display/textures/GpuResources.h"
#include "platform/image/Bitmap.h"

#include <string>

// The GPU half of rendering, behind which the GL back end sits: it draws what the
// painter listed into the back buffer and reads the back buffer for screenshots. The
// framework runs without one (tests of layout, touches and animation).

namespace display {

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // Size of the back buffer in pixels, which viewports are given in.
    virtual void setFramebufferSize(int width, int height) = 0;
    virtual void render(const RenderList& list) = 0;
    // The back buffer as drawn so far, top row first.
    virtual platform::Bitmap readPixels() = 0;
    // Returns once the GPU has done all it was asked (what a frame costs includes it).
    virtual void finish() {}
    // The graphics profile the device offers ("standardExtended" for GL ES 3).
    virtual std::string profileName() const = 0;
    virtual int maxTextureSize() const = 0;

    // A texture of width x height whose rows arrive in bands (a picture sent up while it
    // decodes), for a TextureSource made with the name once all rows are in. An invalid
    // name from a device that cannot: the caller then keeps the pixels.
    virtual GpuName createTexture(int /*width*/, int /*height*/) { return {}; }
    // Rows [y, y + rows) of such a texture: premultiplied RGBA, width pixels a row.
    virtual void uploadRows(GpuName /*texture*/, int /*width*/, int /*y*/, int /*rows*/, const std::uint8_t* /*pixels*/) {}
};

} // namespace display

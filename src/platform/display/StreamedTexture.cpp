/*
 * Builds a texture from full-width bands of rows, so with a render device the whole picture need
 * not sit in memory at once. The first addRows() settles the route: straight into a GPU texture,
 * or into a kept bitmap when none could be made. finish() turns either into a TextureSource with a
 * Texture over its full area; it needs a band before it and gives the picture away, so it is
 * called once.
 */
#include "platform/display/StreamedTexture.h"

#include "platform/display/Framework.h"
#include "platform/display/RenderDevice.h"
#include "platform/display/Window.h"

#include <cassert>
#include <cstring>

namespace display {

namespace {
RenderDevice* currentDevice()
{
    Framework* framework = Framework::current();
    Window* window = framework ? framework->window() : nullptr;
    return window ? window->renderDevice() : nullptr;
}
} // namespace

StreamedTexture::StreamedTexture(int width, int height) : width_(width), height_(height) {}

StreamedTexture::~StreamedTexture()
{
    // Still a valid name only if finish() did not hand it over.
    GpuResources::release(GpuResources::Kind::Texture, uploaded_);
}

void StreamedTexture::addRows(int y, platform::Bitmap band)
{
    assert(band.width == width_ && y + band.height <= height_ && "StreamedTexture::addRows: the band does not fit");
    if (!started_) {
        // The first band decides where the picture goes: the device it finds then gets all.
        started_ = true;
        if (RenderDevice* device = currentDevice())
            uploaded_ = device->createTexture(width_, height_);
        if (!uploaded_.isValid()) {
            kept_ = platform::Bitmap(width_, height_);
            kept_.alpha = band.alpha;
        }
    }
    if (!uploaded_.isValid()) {
        // Alpha stays straight on this route, because the TextureSource constructor premultiplies.
        // Doing it here too would darken 200 at alpha 128 to 50 instead of 100.
        std::memcpy(kept_.pixel(0, y), band.pixels.data(), band.pixels.size());
        if (band.alpha != kept_.alpha)
            kept_.alpha = platform::Bitmap::Alpha::Mixed;
        return;
    }
    TextureSource::premultiply(band);
    if (RenderDevice* device = currentDevice())
        device->uploadRows(uploaded_, width_, y, band.height, band.pixels.data());
}

std::shared_ptr<Texture> StreamedTexture::finish(double scale, std::function<platform::Bitmap()> restorer)
{
    assert(started_ && "StreamedTexture::finish: no band came");
    Rectangle region(0, 0, width_, height_);
    std::shared_ptr<TextureSource> source;
    if (uploaded_.isValid()) {
        source = std::make_shared<TextureSource>(width_, height_, uploaded_, std::move(restorer));
        uploaded_ = {};  // the source owns it now
    } else {
        source = std::make_shared<TextureSource>(std::move(kept_));
        source->setRestorer(std::move(restorer));
    }
    return std::make_shared<Texture>(std::move(source), region, scale);
}

} // namespace display

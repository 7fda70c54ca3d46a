/*
 * Collects a picture band by band and turns it into a texture at the end. The first band settles
 * the route for the whole picture: straight into a GPU texture, or into a bitmap in memory when
 * none could be made. finish() follows the same route and hands over what was gathered, so it
 * needs at least one band before it and is called once.
 */
#include "platform/display/framework/StreamedTexture.h"

#include "platform/display/framework/Framework.h"
#include "platform/display/scene/RenderDevice.h"

#include <cassert>
#include <cstring>

namespace display {

namespace {
RenderDevice* currentDevice()
{
    Framework* framework = Framework::current();
    return framework ? framework->renderDevice() : nullptr;
}
} // namespace

StreamedTexture::StreamedTexture(int width, int height) : width_(width), height_(height) {}

StreamedTexture::~StreamedTexture()
{
    // After finish() has handed the texture over, uploaded_ is an empty name here.
    GpuResources::release(GpuResources::Kind::Texture, uploaded_);
}

void StreamedTexture::addRows(int y, int rows, const std::uint8_t* pixels, platform::Bitmap::Alpha alpha)
{
    assert(y >= 0 && rows >= 0 && y + rows <= height_ && "StreamedTexture::addRows: the band does not fit");
    std::size_t bytes = std::size_t(width_) * std::size_t(rows) * 4;
    // One band that is not opaque is enough to make the whole picture Mixed.
    if (alpha != platform::Bitmap::Alpha::Opaque)
        alpha_ = platform::Bitmap::Alpha::Mixed;
    if (!started_) {
        // The first band decides where the picture goes: the device it finds then gets all.
        started_ = true;
        if (RenderDevice* device = currentDevice())
            uploaded_ = device->createTexture(width_, height_);
        if (!uploaded_.isValid()) {
            kept_ = platform::Bitmap(width_, height_);
            kept_.alpha = alpha;
        }
    }
    if (!uploaded_.isValid()) {
        std::memcpy(kept_.pixel(0, y), pixels, bytes);
        // The bitmap starts with the first band's alpha kind; a later band of another kind makes
        // it Mixed.
        if (alpha != kept_.alpha)
            kept_.alpha = platform::Bitmap::Alpha::Mixed;
        return;
    }
    RenderDevice* device = currentDevice();
    if (!device)
        return;
    // Opaque pixels are the same premultiplied or not, so they upload without a copy.
    if (alpha == platform::Bitmap::Alpha::Opaque) {
        device->uploadRows(uploaded_, width_, y, rows, pixels);
        return;
    }
    // Premultiplying changes pixels in place and the caller's are const, so it works on a copy.
    platform::Bitmap band(width_, rows);
    std::memcpy(band.pixels.data(), pixels, bytes);
    TextureSource::premultiply(band);
    device->uploadRows(uploaded_, width_, y, rows, band.pixels.data());
}

std::shared_ptr<Texture> StreamedTexture::finish(double scale, std::function<platform::Bitmap()> restorer)
{
    assert(started_ && "StreamedTexture::finish: no band came");
    Rectangle region(0, 0, width_, height_);
    std::shared_ptr<TextureSource> source;
    if (uploaded_.isValid()) {
        source = std::make_shared<TextureSource>(width_, height_, uploaded_, std::move(restorer), alpha_);
        uploaded_ = {};  // the source owns it now
    } else {
        source = std::make_shared<TextureSource>(std::move(kept_));
        source->setRestorer(std::move(restorer));
    }
    return std::make_shared<Texture>(std::move(source), region, scale);
}

} // namespace display

/*
 * Draws an object into an offscreen texture, passes that through process() and draws the result as
 * a single quad in the object's own space. When caching was requested, later renders reuse the
 * result until it is cleared or its content is lost.
 */
#include "platform/display/scene/FragmentFilter.h"

#include "platform/display/scene/DisplayObject.h"
#include "platform/display/scene/Painter.h"

#include <algorithm>
#include <cmath>

namespace display {

FragmentFilter::FragmentFilter() = default;

FragmentFilter::~FragmentFilter() = default;

void FragmentFilter::cache()
{
    cacheRequested_ = true;
    cacheValid_ = false;
}

// The request made by cache() stays, so the next render that draws the object fills the cache
// again.
void FragmentFilter::clearCache()
{
    cacheValid_ = false;
}

void FragmentFilter::dispose()
{
    // output_ may point at one of these textures, so both are cleared together.
    targets_.clear();
    output_ = nullptr;
    cacheValid_ = false;
}

TextureSource& FragmentFilter::target(int slot, int width, int height)
{
    if (targets_.size() <= std::size_t(slot))
        targets_.resize(std::size_t(slot) + 1);
    auto& t = targets_[std::size_t(slot)];
    if (!t || t->width() != width || t->height() != height)
        t = TextureSource::renderTarget(width, height);
    return *t;
}

TextureSource* FragmentFilter::process(Painter&, TextureSource& input, double)
{
    return &input;
}

void FragmentFilter::render(Painter& painter, DisplayObject& object)
{
    if (cacheValid_ && output_ && !output_->contentLost()) {
        painter.drawTexturedQuad(outputRect_, output_, {0, 0, 1, 1}, 0xFFFFFF, 1);
        return;
    }
    Rectangle bounds = object.bounds(&object);
    if (bounds.isEmpty())
        return;
    // Resolution: the screen's pixels per point of the object's own space.
    const Matrix& m = painter.state().modelview;
    // The root of the determinant is the mean scale and ignores rotation: scales of 2 and 8 give
    // 4.
    double objectScale = std::sqrt(std::abs(m.a * m.d - m.b * m.c));
    if (objectScale <= 0)
        return;
    double pixelsPerPoint = painter.pixelsPerPoint();
    double resolution = pixelsPerPoint * objectScale;
    double pad = padding() / objectScale;
    Rectangle area = bounds.inflated(pad, pad);
    double limit = painter.maxTextureSize();
    double largest = std::max(area.width, area.height) * resolution;
    // With a limit of 4096 and a largest side of 8192, both factors are halved, so process() is
    // told the density actually used.
    if (largest > limit) {
        // A huge object is filtered at a lower resolution rather than not at all.
        resolution *= limit / largest;
        pixelsPerPoint *= limit / largest;
    }
    int w = std::max(1, int(std::ceil(area.width * resolution)));
    int h = std::max(1, int(std::ceil(area.height * resolution)));

    TextureSource& input = target(0, w, h);
    painter.pushRenderTarget(input, w / resolution, h / resolution, Clear::Yes);
    painter.renderContent(object, Matrix::translation(-area.x, -area.y));
    painter.popRenderTarget();
    output_ = process(painter, input, pixelsPerPoint);
    // Sized from the rounded-up pixels, not from area: 10.2 points at resolution 1 take 11 pixels
    // and are drawn 11 wide, which keeps the content unstretched.
    outputRect_ = {area.x, area.y, w / resolution, h / resolution};
    for (auto& t : targets_)
        if (t)
            t->clearContentLost();
    cacheValid_ = cacheRequested_;
    if (cacheValid_)
        painter.noteCached(*this);
    painter.drawTexturedQuad(outputRect_, output_, {0, 0, 1, 1}, 0xFFFFFF, 1);
}

} // namespace display

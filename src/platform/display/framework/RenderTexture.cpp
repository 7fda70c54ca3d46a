/*
 * Forwards drawing and clearing to the current framework, which runs them as a pass into this
 * texture's own source. Both calls return false when no framework is current.
 */
#include "platform/display/framework/RenderTexture.h"

#include "platform/display/framework/Framework.h"
#include "platform/display/scene/DisplayObject.h"

#include <cmath>

namespace display {

std::shared_ptr<RenderTexture> RenderTexture::create(double width, double height, double scale, Copy copy)
{
    return std::make_shared<RenderTexture>(width, height, scale, copy);
}

// Pixel sizes round up, so a fractional size loses no edge: 33.3 points at scale 1.5 is 49.95 and
// becomes 50 pixels. The region repeats the same rounding so that it covers the whole target.
RenderTexture::RenderTexture(double width, double height, double scale, Copy copy)
    : Texture(TextureSource::renderTarget(int(std::ceil(width * scale)), int(std::ceil(height * scale)),
                                          copy == Copy::Keep ? TextureSource::Retain::Yes : TextureSource::Retain::No),
              Rectangle(0, 0, std::ceil(width * scale), std::ceil(height * scale)), scale)
{
}

bool RenderTexture::draw(DisplayObject& object, const std::optional<Matrix>& matrix, double alpha)
{
    Framework* framework = Framework::current();
    if (!framework)
        return false;
    return framework->drawIntoTarget(*sourcePtr(), width(), height(), Clear::No, 0, 0, [&](Painter& painter) {
        painter.renderRoot(object, matrix, alpha);
    });
}

bool RenderTexture::clear(Rgb color, double alpha)
{
    Framework* framework = Framework::current();
    if (!framework)
        return false;
    // The callback draws nothing; the clear that opens the pass is all the work.
    return framework->drawIntoTarget(*sourcePtr(), width(), height(), Clear::Yes, color, alpha, [](Painter&) {});
}

} // namespace display

/*
 * Blurs the input's shape, then draws it tinted and shifted into a third target, with the
 * untouched input on top.
 */
#include "platform/display/filters/DropShadowFilter.h"

#include "platform/display/scene/Painter.h"

#include <cmath>

namespace display {

DropShadowFilter::DropShadowFilter(double distance, double angle, Rgb color, double alpha, double blur)
    : distance_(distance), angle_(angle), color_(color), alpha_(alpha), blur_(blur, blur)
{
}

std::shared_ptr<DropShadowFilter> DropShadowFilter::glow(Rgb color, double alpha, double blur)
{
    return std::make_shared<DropShadowFilter>(0, 0, color, alpha, blur);
}

double DropShadowFilter::padding() const
{
    // The full distance is added on every side, which covers any angle, since neither component of
    // the shift can exceed it.
    return blur_.reach() + std::abs(distance_);
}

TextureSource* DropShadowFilter::process(Painter& painter, TextureSource& input, double pixelsPerPoint)
{
    int w = input.width(), h = input.height();
    TextureSource* shape = blur_.apply(painter, input, pixelsPerPoint, target(1, w, h), target(2, w, h));
    // A target of its own: shape may be target 1, target 2 or, without blur, the input itself, and
    // is read while this one is written.
    TextureSource& out = target(3, w, h);
    // From points to pixels: distance 4 at angle 0.785 and 2 pixels per point shifts by about 5.7
    // pixels right and down.
    double dx = std::cos(angle_) * distance_ * pixelsPerPoint, dy = std::sin(angle_) * distance_ * pixelsPerPoint;
    painter.pushRenderTarget(out, w, h, Clear::Yes);
    painter.drawTexturedQuad({dx, dy, double(w), double(h)}, shape, {0, 0, 1, 1}, color_, alpha_, &shadowStyle_);
    painter.drawTexturedQuad({0, 0, double(w), double(h)}, &input, {0, 0, 1, 1}, Color::WHITE, 1);
    painter.popRenderTarget();
    return &out;
}

} // namespace display

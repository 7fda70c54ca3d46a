#pragma once

#include "platform/display/filters/GaussianBlur.h"
#include "platform/display/geom/Color.h"
#include "platform/display/scene/FragmentFilter.h"
#include "platform/display/styles/ShadowStyle.h"

#include <memory>

// Puts a blurred, tinted copy of an object's shape behind it: a drop shadow moved by
// distance (points) in the direction of angle (radians, clockwise from the right), or,
// with a distance of 0, a glow around it (glow()). Alpha is the shadow's opacity, blur
// its softness (GaussianBlur's unit).

namespace display {

class DropShadowFilter : public FragmentFilter {
public:
    explicit DropShadowFilter(double distance = 4, double angle = 0.785, Rgb color = Color::BLACK, double alpha = 0.5,
                              double blur = 1);
    static std::shared_ptr<DropShadowFilter> glow(Rgb color = Color::WHITE, double alpha = 1, double blur = 1);

    double distance() const { return distance_; }
    double angle() const { return angle_; }
    Rgb color() const { return color_; }
    double alpha() const { return alpha_; }
    double blur() const { return blur_.blurX(); }

protected:
    double padding() const override;
    TextureSource* process(Painter& painter, TextureSource& input, double pixelsPerPoint) override;

private:
    double distance_;
    double angle_;
    Rgb color_;
    double alpha_;
    GaussianBlur blur_;
    ShadowStyle shadowStyle_;
};

} // namespace display

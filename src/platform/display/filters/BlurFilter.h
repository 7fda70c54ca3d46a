#pragma once

#include "platform/display/filters/GaussianBlur.h"
#include "platform/display/scene/FragmentFilter.h"

// Blurs an object (a Gaussian blur; the strength's unit is GaussianBlur's: 1 is a
// standard deviation of 2 points on screen). The frosted look of a picture behind
// glass, a background pushed out of focus.

namespace display {

class BlurFilter : public FragmentFilter {
public:
    explicit BlurFilter(double blurX = 1, double blurY = 1) : blur_(blurX, blurY) {}

    double blurX() const { return blur_.blurX(); }
    double blurY() const { return blur_.blurY(); }
    void setBlur(double blurX, double blurY) { blur_.setBlur(blurX, blurY); }

protected:
    double padding() const override { return blur_.reach(); }
    TextureSource* process(Painter& painter, TextureSource& input, double pixelsPerPoint) override;

private:
    GaussianBlur blur_;
};

} // namespace display

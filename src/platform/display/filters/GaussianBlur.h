#pragma once

#include "platform/display/styles/BlurStyle.h"
#include "platform/display/textures/TextureSource.h"

// The blur of the blur, drop-shadow and glow filters: a picture blurred on the GPU in
// separable passes (across, then down), repeated as often as the strength needs, since
// one pass reaches only so far (blurring twice with sigma s equals once with s * sqrt 2).
//
// Strength is given in the filters' unit: a blur of 1 is a Gaussian with a standard
// deviation of POINTS_PER_BLUR points of the stage, whatever the object's scale.

namespace display {

class Painter;

class GaussianBlur {
public:
    static constexpr double POINTS_PER_BLUR = 2.0;

    GaussianBlur(double blurX, double blurY) : blurX_(blurX), blurY_(blurY) {}

    double blurX() const { return blurX_; }
    double blurY() const { return blurY_; }
    void setBlur(double blurX, double blurY)
    {
        blurX_ = blurX;
        blurY_ = blurY;
    }
    // How far the blur spreads a pixel, in points: three standard deviations.
    double reach() const;

    // Blurs input through ping and pong (both of its size); returns the one that holds
    // the result, or input itself when there is nothing to blur.
    TextureSource* apply(Painter& painter, TextureSource& input, double pixelsPerPoint, TextureSource& ping,
                         TextureSource& pong);

private:
    double blurX_;
    double blurY_;
    BlurStyle across_;
    BlurStyle down_;
};

} // namespace display

#pragma once

#include "platform/display/scene/MeshStyle.h"

// The style of one pass of a separable Gaussian blur: each pixel becomes the weighted
// sum of its neighbours along one direction. Samples fall between texels, so the GPU's
// bilinear filter adds two neighbours per sample: nine samples reach 16 pixels each
// way. Used by the blur, drop-shadow and glow filters; one pass per draw call, so it
// never batches.

namespace display {

class BlurStyle : public MeshStyle {
public:
    static constexpr std::string_view PROGRAM = "blur";
    static constexpr int MAX_SAMPLES = 9;
    // The largest standard deviation one pass covers, in pixels.
    static constexpr double MAX_SIGMA = 5.0;

    // sigma in pixels (clamped to MAX_SIGMA); texel: the size of one pixel of the
    // source in texture coordinates along the blur's direction.
    void setup(double sigma, double texelX, double texelY);

    std::string_view programName() const override { return PROGRAM; }
    bool canBatchWith(const MeshStyle& other) const override { return &other == this; }
    void writeUniforms(UniformWriter& writer) const override;

private:
    float texel_[2] = {0, 0};
    float offsets_[MAX_SAMPLES] = {};
    float weights_[MAX_SAMPLES] = {1};
    int samples_ = 1;
};

} // namespace display

/*
 * Turns a sigma into the offsets and weights of one blur pass, then hands them to the shader.
 * Offsets count pixels from the centre, and texel_ carries the step and direction.
 */
#include "platform/display/styles/BlurStyle.h"

#include <algorithm>
#include <cmath>

namespace display {

void BlurStyle::setup(double sigma, double texelX, double texelY)
{
    texel_[0] = float(texelX);
    texel_[1] = float(texelY);
    sigma = std::clamp(sigma, 0.0, MAX_SIGMA);
    if (sigma < 0.01) {
        samples_ = 1;
        offsets_[0] = 0;
        weights_[0] = 1;
        return;
    }
    const int radius = std::min(2 * (MAX_SAMPLES - 1), int(std::ceil(3 * sigma)));
    double w[2 * MAX_SAMPLES] = {};
    double sum = 0;
    for (int k = 0; k <= radius; ++k) {
        w[k] = std::exp(-double(k * k) / (2 * sigma * sigma));
        // Every weight but the centre's counts twice, once for each side.
        sum += k == 0 ? w[k] : 2 * w[k];
    }
    offsets_[0] = 0;
    weights_[0] = float(w[0] / sum);
    samples_ = 1;
    // Pixels k and k + 1 in one bilinear sample, placed between them by their weights.
    for (int k = 1; k <= radius; k += 2) {
        // With sigma 1 the radius is 3: pixels 1 and 2 (0.607, 0.135) merge at offset 1.18, and
        // pixel 3, without a partner, stays at 3.
        double w1 = w[k], w2 = k + 1 <= radius ? w[k + 1] : 0;
        offsets_[samples_] = float((k * w1 + (k + 1) * w2) / (w1 + w2));
        weights_[samples_] = float((w1 + w2) / sum);
        ++samples_;
    }
}

void BlurStyle::writeUniforms(UniformWriter& writer) const
{
    writer.setVec4("uTexel", texel_[0], texel_[1], 0, 0);
    writer.setFloat("uSamples", float(samples_));
    writer.setFloatArray("uOffsets", offsets_, MAX_SAMPLES);
    writer.setFloatArray("uWeights", weights_, MAX_SAMPLES);
}

} // namespace display

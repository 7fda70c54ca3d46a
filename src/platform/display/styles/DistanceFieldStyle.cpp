/*
 * Keeps the edge and outline settings of a distance-field mesh, compares them for batching and
 * writes them as uniforms.
 */
#include "platform/display/styles/DistanceFieldStyle.h"

#include <algorithm>

namespace display {

void DistanceFieldStyle::setupOutline(double width, Rgb color, double alpha)
{
    outlineWidth_ = std::clamp(width, 0.0, 0.5);
    outlineColor_ = color;
    outlineAlpha_ = std::clamp(alpha, 0.0, 1.0);
}

bool DistanceFieldStyle::canBatchWith(const MeshStyle& other) const
{
    auto* o = dynamic_cast<const DistanceFieldStyle*>(&other);
    // Uniforms hold for a whole draw call, so one differing setting has to split the batch.
    return o && o->softness_ == softness_ && o->threshold_ == threshold_ && o->outlineWidth_ == outlineWidth_ &&
           o->outlineColor_ == outlineColor_ && o->outlineAlpha_ == outlineAlpha_;
}

void DistanceFieldStyle::writeUniforms(UniformWriter& writer) const
{
    writer.setFloat("uSoftness", float(softness_));
    writer.setFloat("uThreshold", float(threshold_));
    writer.setFloat("uOutlineWidth", float(outlineWidth_));
    float a = float(outlineAlpha_);
    // The colour is premultiplied by its alpha: a red of 255 at alpha 0.5 is written as 0.5.
    writer.setVec4("uOutlineColor", Color::red(outlineColor_) / 255.0f * a, Color::green(outlineColor_) / 255.0f * a,
                   Color::blue(outlineColor_) / 255.0f * a, a);
}

} // namespace display

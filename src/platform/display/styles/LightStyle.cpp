/*
 * Stores four lighting ratios and passes them to the shader packed in one vector, in the order
 * ambient, diffuse, specular, shininess.
 */
#include "platform/display/styles/LightStyle.h"

namespace display {

LightStyle::LightStyle(double ambientRatio, double diffuseRatio, double specularRatio, double shininess)
    : ambient_(ambientRatio), diffuse_(diffuseRatio), specular_(specularRatio), shininess_(shininess)
{
}

bool LightStyle::canBatchWith(const MeshStyle& other) const
{
    // The cast gives null for another kind of style, which therefore never batches with this one.
    auto* o = dynamic_cast<const LightStyle*>(&other);
    return o && o->ambient_ == ambient_ && o->diffuse_ == diffuse_ && o->specular_ == specular_ &&
           o->shininess_ == shininess_;
}

void LightStyle::writeUniforms(UniformWriter& writer) const
{
    writer.setVec4("uRatios", float(ambient_), float(diffuse_), float(specular_), float(shininess_));
}

} // namespace display

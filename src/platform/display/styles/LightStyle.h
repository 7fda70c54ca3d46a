#pragma once

#include "platform/display/scene/MeshStyle.h"

// Lights a mesh with the stage's lights (Light: ambient and directional), as a flat
// surface facing its normal: a mesh in a 3D container turns with it, one in the plane
// faces the viewer. The texture's colour is scaled by ambient ratio x the ambient
// light plus diffuse ratio x the light falling on the surface; a specular highlight
// (specular ratio, sharpened by shininess) is added on top. Both faces are lit alike.
//
// A stage without any light leaves lit meshes unlit, as if the style were not there.

namespace display {

class LightStyle : public MeshStyle {
public:
    static constexpr std::string_view PROGRAM = "light";

    LightStyle(double ambientRatio = 0.5, double diffuseRatio = 0.5, double specularRatio = 0.1,
               double shininess = 1);

    double ambientRatio() const { return ambient_; }
    double diffuseRatio() const { return diffuse_; }
    double specularRatio() const { return specular_; }
    double shininess() const { return shininess_; }

    std::string_view programName() const override { return PROGRAM; }
    bool canBatchWith(const MeshStyle& other) const override;
    void writeUniforms(UniformWriter& writer) const override;

private:
    double ambient_;
    double diffuse_;
    double specular_;
    double shininess_;
};

} // namespace display

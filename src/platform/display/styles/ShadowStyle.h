#pragma once

#include "platform/display/scene/MeshStyle.h"

// Draws only the shape of a texture: the vertex colour wherever the texture is opaque,
// fading with its alpha. The drop-shadow and glow filters draw the blurred picture of
// an object with it.

namespace display {

class ShadowStyle : public MeshStyle {
public:
    static constexpr std::string_view PROGRAM = "shadow";
    std::string_view programName() const override { return PROGRAM; }
};

} // namespace display

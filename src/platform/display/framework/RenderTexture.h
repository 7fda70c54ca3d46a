#pragma once

#include "platform/display/geom/Color.h"
#include "platform/display/geom/Matrix.h"
#include "platform/display/textures/Texture.h"

#include <memory>
#include <optional>

// A texture that display objects are drawn into on the GPU: a picture composed once
// and then shown as one image (the image pack's label on its artwork). Drawing happens
// at once, through the running framework's renderer; without one (no GPU) nothing is
// drawn and the texture stays transparent.
//
// Each draw goes over what is there already; clear() starts again. The texture keeps a
// copy of what was drawn (read back after each draw; worth it for pictures drawn once
// or rarely), so it survives a lost GPU context like a texture from a file. Without
// the copy it comes back transparent after a lost context, and whoever drew it draws
// it again on the framework's "texturesRestored".
//
// Size in points; scale is pixels per point (the screen's content scale for a picture
// shown at its size). Loop thread only, and not while a frame is being drawn.

namespace display {

class DisplayObject;

class RenderTexture : public Texture {
public:
    enum class Copy { Keep, None };

    static std::shared_ptr<RenderTexture> create(double width, double height, double scale = 1,
                                                 Copy copy = Copy::Keep);
    RenderTexture(double width, double height, double scale, Copy copy);

    // Draws object with its own transform, alpha and blend mode (or with matrix in
    // place of its transform), its alpha multiplied by alpha. Returns false when no
    // GPU drew it.
    bool draw(DisplayObject& object, const std::optional<Matrix>& matrix = std::nullopt, double alpha = 1);
    bool clear(Rgb color = Color::BLACK, double alpha = 0);
};

} // namespace display

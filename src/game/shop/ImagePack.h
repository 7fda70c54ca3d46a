#pragma once

#include "platform/display/events/EventDispatcher.h"
#include "platform/display/geom/Color.h"
#include "platform/display/scene/Container3D.h"

#include <memory>

namespace display {
class Image;
class RenderTexture;
}

// The image pack the shop offers, as a 3D object: the pack's artwork with its label,
// "Contains 5 random images!", lit by the lights of the shop screen. Artwork and label
// are drawn once into a texture of the artwork's size and scale, so the pack is one
// lit picture; after a lost graphics context the texture is drawn again, once the
// artwork is back. Its colour tints the picture.
//
// dispose() releases the texture and stops listening for restored textures. Loop
// thread only.

namespace game {

class ImagePack : public display::Container3D {
public:
    static constexpr display::Rgb LABEL_COLOR = 0xF4E73E;
    static constexpr double LABEL_INSET = 9;
    static constexpr double LABEL_TOP = 226;
    static constexpr double LABEL_HEIGHT = 20;

    explicit ImagePack(int numImages);

    int numImages() const { return numImages_; }
    display::Rgb color() const;
    void setColor(display::Rgb color);
    const std::shared_ptr<display::RenderTexture>& texture() const { return texture_; }
    const std::shared_ptr<display::Image>& picture() const { return picture_; }

    void dispose() override;

private:
    void drawTexture();

    int numImages_;
    std::shared_ptr<display::RenderTexture> texture_;
    std::shared_ptr<display::Image> picture_;
    display::ScopedListener restoredListener_;
};

} // namespace game

#pragma once

#include "platform/display/scene/Container.h"
#include "platform/display/scene/Image.h"
#include "platform/display/textures/Texture.h"

#include <memory>

// The application's background: the title photo, scaled to the full height of its area
// (and to its full width where the area is wider than the photo) and centred in it,
// below everything else. The game session shifts it sideways with
// its swipes (offsetX: the photo's centre stands at width / 2 + offset). The frosted
// glass of the menu shows the blurred copy of the photo (blurredTexture), made on first
// use with the sharp photo's size in points, so both line up.
//
// Owned by the application root. Without the "title" texture it shows nothing.

namespace game {

class Background : public display::Container {
public:
    Background(double width, double height);

    // The area changed size (the screen turned or the window was resized).
    void setSize(double width, double height);

    // The sharp photo; null without the texture.
    const std::shared_ptr<display::Texture>& texture() const { return texture_; }
    // "title-blurred" at the sharp photo's size; null without either texture.
    std::shared_ptr<display::Texture> blurredTexture();

    double offsetX() const { return offsetX_; }
    void setOffsetX(double offset);

private:
    double width_ = 0;
    double height_ = 0;
    double offsetX_ = 0;
    std::shared_ptr<display::Texture> texture_;
    std::shared_ptr<display::Texture> blurred_;
    std::shared_ptr<display::Image> image_;
};

} // namespace game

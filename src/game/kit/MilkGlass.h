#pragma once

#include "platform/display/scene/Container.h"

#include <memory>

namespace display {
class Image;
}

// Frosted glass: a pane that shows the blurred copy of the application background, in
// register with the sharp photo behind it, so the glass looks like milky glass laid
// over the picture. The menu's panel strip, the logo's backing and the start-up
// indicator are made of it.
//
// Register: before every render the pane's texture tile is set to the background's
// bounds in the pane's own space, so whatever moves (the glass, the panels, the
// background with its offsetX) the pane shows exactly what lies behind it, blurred.
//
// Which background: the one given to setBackground, the application root's (set at its
// start). Without one, or before its textures exist, the glass shows nothing. Sizes in
// points; setWidth and setHeight resize the pane (they do not scale it). Loop thread
// only.

namespace game {

class Background;

class MilkGlass : public display::Container {
public:
    MilkGlass(double width, double height);

    // The background every glass shows; kept weakly.
    static void setBackground(const std::shared_ptr<Background>& background);
    // Null when there is none (any more).
    static std::shared_ptr<Background> background();

    void setWidth(double value) override;
    void setHeight(double value) override;

    void render(display::Painter& painter) override;

protected:
    display::Image& pane() const { return *pane_; }

private:
    // Points the pane at the blurred photo, in register; false when there is none.
    bool showBackground();

    std::shared_ptr<display::Image> pane_;
};

} // namespace game

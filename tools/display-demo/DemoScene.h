#pragma once

#include "platform/display/anim/Juggler.h"
#include "platform/display/assets/AssetManager.h"
#include "platform/display/scene/Container.h"
#include "platform/display/scene/Image.h"
#include "platform/display/text/TextField.h"

#include <memory>

// The demo's root: the game's title photo with a strip of frosted glass, a nine-slice
// card with text, icons, a bouncing starfish, a stepping spinner and a line of marked-up
// text, all from the real asset folders. Tapping the card changes its colour. The
// framework's main clock drives the animations.

namespace demo {

class DemoScene : public display::Container {
public:
    DemoScene(const display::AssetManager& assets, display::Juggler& juggler, double width, double height);

    // Shows the last frame's draw calls in the corner.
    void showDrawCalls(int drawCalls);

private:
    std::shared_ptr<display::Image> background_;
    std::shared_ptr<display::Image> glass_;
    std::shared_ptr<display::Image> card_;
    std::shared_ptr<display::TextField> stats_;
    bool cardTinted_ = false;
};

} // namespace demo

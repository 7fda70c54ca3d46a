#pragma once

#include "platform/display/scene/Container.h"

#include <functional>
#include <memory>

namespace display {
class TextureAtlas;
}

// What the album panel needs of the shop it slides in beside its grid: a view as wide
// as the panel and as high as its content, advanced by the panel while it is open,
// that raises "cancel" when the player leaves it. The panel makes the shop through the
// factory set here, so it does not depend on the shop's own classes; without one
// ("Add Images" before a shop exists) the panel only logs the request.
//
// Class-level factory; loop thread only.

namespace game {

class Player;

class AlbumShop : public display::Container {
public:
    static constexpr const char* CANCEL = "cancel";

    using Factory = std::function<std::shared_ptr<AlbumShop>(double width, double height, Player& player,
                                                            std::shared_ptr<display::TextureAtlas> atlas)>;

    // Empty: no shop.
    static void setFactory(Factory factory);
    static const Factory& factory();

    virtual void advanceTime(double passedSeconds) = 0;
};

} // namespace game

#include "game/kit/BackButton.h"

#include "game/base/Helpers.h"
#include "platform/display/input/KeyboardEvent.h"

namespace game {

BackButton::BackButton(std::string text) : DirectionalButton(std::move(text), LEFT)
{
    // The registration needs the button's shared pointer, which exists only after
    // construction; it follows the button on and off the stage from then on.
    addEventListener(display::Event::ADDED_TO_STAGE, [this](display::Event&) {
        if (listensToBackKey_)
            return;
        listensToBackKey_ = true;
        Helpers::onSystemBackButton(self(), [this](display::KeyboardEvent& key) {
            key.preventDefault();
            dispatchEventWith(display::Event::TRIGGERED);
        });
    });
}

} // namespace game

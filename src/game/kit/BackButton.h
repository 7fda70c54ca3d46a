#pragma once

#include "game/kit/DirectionalButton.h"

// The panels' and the pause board's way back: a directional button pointing left
// that also answers the device's back key while it is on the stage (priority 0). The
// key dispatches "triggered" on the button itself (not bubbling) and keeps the
// platform from leaving the app; other listeners still hear the key. An open dialog
// hears the key first and consumes it, so the button then sees nothing.

namespace game {

class BackButton : public DirectionalButton {
public:
    explicit BackButton(std::string text);

private:
    bool listensToBackKey_ = false;
};

} // namespace game

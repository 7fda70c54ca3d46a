#pragma once

#include "game/modals/Modal.h"

#include <optional>
#include <string>

// "Please wait": a card with a spinner and an optional text under it, no buttons.
// Whoever showed it takes it away with dismiss() (the game session, once enough images
// have arrived). The spinner runs on the framework's main clock.
//
// The back key (which, as with every modal, reaches nothing behind it) does nothing,
// unless the wait may be given up: then it closes the modal with "modalClosed" carrying
// "cancel", so that no wait can hold the player for ever.

namespace game {

class WaitModal : public Modal {
public:
    static constexpr double INDICATOR_HEIGHT = 150;
    // The data of "modalClosed" when the back key gave up the wait.
    static constexpr const char* CANCELLED = "cancel";

    enum class BackKey { Ignored, GivesUp };

    explicit WaitModal(std::optional<std::string> text = std::nullopt, BackKey backKey = BackKey::Ignored);

protected:
    std::shared_ptr<display::DisplayObject> createContents(double width) override;
    void onBackKey() override;

private:
    std::optional<std::string> text_;
    BackKey backKey_;
};

} // namespace game

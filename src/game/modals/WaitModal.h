#pragma once

#include "game/modals/Modal.h"

#include <optional>
#include <string>

// "Please wait": a card with a spinner and an optional text under it, no buttons; the
// back key does nothing (and, as with every modal, reaches nothing behind it). Whoever showed it takes it away with dismiss() (the game session,
// once enough images have arrived). The spinner runs on the framework's main clock.

namespace game {

class WaitModal : public Modal {
public:
    static constexpr double INDICATOR_HEIGHT = 150;

    explicit WaitModal(std::optional<std::string> text = std::nullopt);

protected:
    std::shared_ptr<display::DisplayObject> createContents(double width) override;

private:
    std::optional<std::string> text_;
};

} // namespace game

#pragma once

#include "game/modals/Dialog.h"

#include <string>
#include <vector>

// A list of options to choose one from (the leaderboard's scopes): one link-coloured
// row per option, every other row on a faint white band, and no buttons, so the back
// key does nothing. Choosing an option closes the picker; "modalClosed" carries the
// option's index as an integer. A tap near the edge between two rows chooses the row
// it lies in, although each row takes touches over the game's 44 points.

namespace game {

class PickerDialog : public Dialog {
public:
    static constexpr double ROW_PADDING = 14;  // added to the font size for a row's height
    static constexpr double BAND_ALPHA = 0.5;

    explicit PickerDialog(std::vector<std::string> options);

protected:
    std::shared_ptr<display::DisplayObject> createContents(double width) override;

private:
    std::vector<std::string> options_;
};

} // namespace game

#pragma once

#include "game/menu/Panel.h"

#include <memory>
#include <vector>

namespace display {
class TouchEvent;
}

// The choice of the game mode: one box per mode the player can play (a mode whose
// image range holds an owned image), in the order Classic, Zen, Bonus, the selected
// mode's box highlighted, and the back button. A tap on another box selects it and
// stores its mode in the settings at once ("toggle" plays), so leaving by the back
// button or the back key keeps the choice; a tap on the selected box does nothing.
// Showing the Bonus box counts as having seen the Bonus mode (the start panel's bubble
// goes for good). A tap counts for the box it began on, wherever it ends.
//
// Made on each visit; disposed when left.

namespace game {

class ModeBox;

class GameModePanel : public Panel {
public:
    explicit GameModePanel(Player* player);

    const std::vector<std::shared_ptr<ModeBox>>& modeBoxes() const { return boxes_; }

private:
    void onTouch(display::TouchEvent& event);
    void select(ModeBox& box);

    std::vector<std::shared_ptr<ModeBox>> boxes_;
};

} // namespace game

#pragma once

#include "game/menu/Panel.h"

#include <memory>

// The player's switches: sound effects, music and the automatic wildcard (with a line
// on what it does), and the back button. Each switch shows the stored setting when the
// panel opens (which tells nobody and plays nothing) and writes its setting the moment
// the player changes it. Music switched on starts at once; switched off it fades out.
//
// Made on each visit; disposed when left.

namespace game {

class ToggleSwitch;

class SettingsPanel : public Panel {
public:
    static constexpr double DESCRIPTION_ALPHA = 0.75;

    explicit SettingsPanel(Player* player);

    ToggleSwitch& soundSwitch() const { return *sound_; }
    ToggleSwitch& musicSwitch() const { return *music_; }
    ToggleSwitch& autoWildcardSwitch() const { return *autoWildcard_; }

private:
    std::shared_ptr<ToggleSwitch> sound_;
    std::shared_ptr<ToggleSwitch> music_;
    std::shared_ptr<ToggleSwitch> autoWildcard_;
};

} // namespace game

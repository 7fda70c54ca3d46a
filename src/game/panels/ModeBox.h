#pragma once

#include "platform/display/scene/Container.h"

#include <memory>

namespace display {
class Image;
class TextField;
}

// One game mode in the mode panel's list: its name over its one-line description on a
// white band that shows the selection (half opaque when selected, clear otherwise). The
// box takes touches as one object: whatever part a finger lands on, the box is the
// touch's target.

namespace game {

class GameMode;

class ModeBox : public display::Container {
public:
    static constexpr double MARGIN = 5;
    static constexpr double SIDE_INSET = 15;
    static constexpr double DESCRIPTION_LEADING = 8;
    static constexpr double SELECTED_ALPHA = 0.5;

    ModeBox(GameMode& mode, double width);

    GameMode& mode() const { return mode_; }
    bool isSelected() const;
    void setSelected(bool selected);

    const display::TextField& nameField() const { return *name_; }
    const display::TextField& descriptionField() const { return *description_; }

private:
    GameMode& mode_;
    std::shared_ptr<display::Image> background_;
    std::shared_ptr<display::TextField> name_;
    std::shared_ptr<display::TextField> description_;
};

} // namespace game

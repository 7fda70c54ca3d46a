#pragma once

#include "platform/display/scene/Container.h"

#include <memory>
#include <string>

namespace display {
class TextField;
}

// What the menu shows where its panels will be while the player logs in: a strip of
// frosted glass with a small spinner and, 15 points to its right, a text such as
// "Logging into Google Play ...", the two centred together. A text too wide for the
// strip (less 10 points either side) is set 2 points smaller until it fits. An empty
// text leaves the spinner alone in the middle.
//
// It reports the size it was made with. The spinner turns on the framework's main
// clock. Made and disposed by the menu.

namespace game {

class ProgressIndicator;

class StartupIndicator : public display::Container {
public:
    static constexpr double TEXT_GAP = 15;
    static constexpr double SIDE_MARGIN = 10;

    StartupIndicator(double width, double height, const std::string& text);

    const std::string& text() const;
    display::Rectangle bounds(const display::DisplayObject* targetSpace) const override;

private:
    double width_;
    double height_;
    std::shared_ptr<ProgressIndicator> spinner_;
    std::shared_ptr<display::TextField> text_;
};

} // namespace game

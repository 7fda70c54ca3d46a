#pragma once

#include "game/kit/MilkGlass.h"

namespace display {
class Image;
}

// The menu's panel glass: frosted glass with the accent bar, 3 points of ACCENT_COLOR
// standing on its top edge (above it, outside the glass). Its bounds are those of the
// glass alone, so the bar never counts in a layout; it follows the glass's width.

namespace game {

class AccentGlass : public MilkGlass {
public:
    AccentGlass(double width, double height);

    void setWidth(double value) override;
    display::Rectangle bounds(const display::DisplayObject* targetSpace) const override;

private:
    std::shared_ptr<display::Image> bar_;
};

} // namespace game

#pragma once

#include "platform/display/scene/Container.h"

#include <memory>

namespace display {
class TextField;
}

// The game's title above the menu's panels: "Quibly!" in the logo face and colour with
// a soft white glow, on a strip of frosted glass across the menu's width. The glass
// reaches overdraw points above the logo's top, so it still covers the screen's top
// edge while the logo bounces down; it ends min(30, m) below the title, m being the
// title's side margin. logoHeight is that lower edge, in the logo's own space.
//
// The title is as wide as the smaller of 0.9 x width and 500 points. It is laid out in
// the font size that gives that width (rather than a small size scaled up), so its
// glyphs are drawn sharp at any screen density.
//
// Hiding, checked by updateVisibility whenever the logo has moved (its owner calls it):
// once the glass's lower edge is at or above the stage's top the whole logo is hidden
// (nothing of it shows); otherwise the title shows only while that edge lies below the
// top of the safe area, so the title never stands under a display cutout.
//
// Loop thread only.

namespace game {

class MilkGlass;

class Logo : public display::Container {
public:
    static constexpr const char* TITLE = "Quibly!";
    static constexpr const char* FONT = "Otago";
    static constexpr double MAX_TITLE_WIDTH = 500;
    static constexpr double MAX_MARGIN = 30;

    // safeAreaTop: the top of the safe area in stage coordinates.
    Logo(double width, double overdraw, double safeAreaTop = 0);

    // Lays the title and its glass out again for a menu of that width.
    void layOut(double width, double safeAreaTop);

    double logoHeight() const { return logoHeight_; }
    void updateVisibility();

    const display::TextField& title() const { return *title_; }
    const MilkGlass& glass() const { return *glass_; }

private:
    double overdraw_;
    double safeAreaTop_;
    double logoHeight_ = 0;
    std::shared_ptr<MilkGlass> glass_;
    std::shared_ptr<display::TextField> title_;
};

} // namespace game

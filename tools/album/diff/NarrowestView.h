#pragma once

#include "game/data/DifferenceVisibility.h"
#include "platform/display/geom/Rectangle.h"

// What of a picture the narrowest screen shows: a square (aspect 1.0) of the picture's
// full height around its safe centre, with the level's heads-up display over its
// corners. The generator places most differences where this view shows them and the
// lint counts how many it shows, by the game's own visibility rule.
//
// The display's size is an assumption: a square level image 300 points high with a
// 44-point bar, a larger bar than the game draws, so an image that passes here passes in
// play.

namespace album {

class NarrowestView {
public:
    static constexpr double kImagePoints = 300;
    static constexpr double kBarPoints = 44;

    // The visible square for a picture of width x height pixels and its safe centre.
    static display::Rectangle region(double width, double height, double safeX);
    static game::DifferenceVisibility::Overlays overlays(double height);
    static bool shows(const display::Rectangle& bounds, double width, double height, double safeX);
};

} // namespace album

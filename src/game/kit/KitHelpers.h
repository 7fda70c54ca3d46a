#pragma once

#include "platform/display/geom/Color.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace display {
class Container;
class DisplayObject;
class Image;
class Juggler;
}
namespace ui {
class ScrollBar;
}

// The interface kit's factories of the display elements that recur all over the game
// (KitHelpers::createQuad, KitHelpers::createTextButton), and the hop of an icon that
// asks to be tapped. Sizes in points of the stage, colours as 24-bit RGB.
//
// Stateless, loop thread only.

namespace game {

class TextButton;

class KitHelpers {
public:
    KitHelpers() = delete;

    // A rectangle of the plain white texture, tinted.
    static std::shared_ptr<display::Image> createQuad(double width, double height, display::Rgb color = 0xFFFFFF);
    // The nine-sliced "rounded-box-r16" at that size: its corners keep their radius
    // (the grids come with the textures, from the asset catalog).
    static std::shared_ptr<display::Image> createRoundedQuad(double width, double height,
                                                             display::Rgb color = 0xFFFFFF);
    // A horizontal line of the texture "line" + type ("1.5pt", "2pt", "3pt"), its middle
    // third (the texture's nine-slice grid) stretched to the length, snapped to whole
    // pixels and centred on its y.
    static std::shared_ptr<display::Image> createLine(double length, const std::string& type = "1.5pt",
                                                      display::Rgb color = 0x000000);

    // The game's thin vertical scroll bar, for ScrollContainer::setScrollBarFactory: a
    // black thumb at alpha 0.5 drawn from the 3-point line turned upright (its middle
    // half stretches along the length), 3 points from the right edge.
    static std::shared_ptr<ui::ScrollBar> createScrollbar();

    // The panels' standard text button: that width, 36 points high, Ubuntu-L 24, the
    // text shrunk to fit; onTriggered (if any) hears its "triggered".
    static std::shared_ptr<TextButton> createTextButton(double width, const std::string& text,
                                                        std::function<void()> onTriggered = {});
    // A dialog's buttons, left to right, 25 points apart: each labelled with the text
    // of its name (a text ID), named by it, 20 points high, as wide as its label, in
    // the link colour; the last one in the regular weight when highlighted.
    // onTriggered gets the name of the button that fired.
    static std::shared_ptr<display::Container> createRowOfButtons(
        const std::vector<std::string>& names, std::function<void(const std::string& name)> onTriggered,
        bool highlightLastButton = true);

    // An endless hop of target on that clock: up by height in 0.5 s and down in 0.5 s,
    // squashed at the bottom of each hop. Runs until the clock is cleared or gone, or
    // until the clock's tweens of target are removed (which leaves it mid-hop).
    static void bounce(const std::shared_ptr<display::DisplayObject>& target, display::Juggler& animator,
                       double height = 20);
};

} // namespace game

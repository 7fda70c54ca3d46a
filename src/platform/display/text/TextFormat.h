#pragma once

#include "platform/display/geom/Color.h"

#include <string>

// How a text field sets its text: font name (a registered Font), size in points,
// colour, weight, alignment in the field's box, leading (extra points between lines),
// letter spacing (extra points between characters) and kerning. The game's shared
// formats (Config.TEXT_FORMAT_...) are values of this type; fields copy them.

namespace display {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Center, Bottom };

struct TextFormat {
    std::string font;
    double size = 12;
    Rgb color = Color::BLACK;
    bool bold = false;
    HorizontalAlign horizontalAlign = HorizontalAlign::Center;
    VerticalAlign verticalAlign = VerticalAlign::Center;
    double leading = 0;
    double letterSpacing = 0;
    bool kerning = true;

    bool operator==(const TextFormat& other) const = default;
};

} // namespace display

#pragma once

#include <string>

// A shared text format: the font's registered name, its size in points and the extra
// space between lines. The game's formats are class-level objects of Config; the text
// fields of the display read them when they are made.

namespace game {

struct TextFormat {
    std::string font;
    double size = 0;
    double leading = 0;
};

} // namespace game

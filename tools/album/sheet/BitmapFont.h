#pragma once

#include <cstdint>
#include <string_view>

// A 5 x 7 pixel font drawn in code, for the labels of contact sheets: digits, capital
// letters (small letters are drawn as capitals) and a little punctuation. Anything else
// draws as a blank.

namespace album {

class BitmapFont {
public:
    static constexpr int kWidth = 5;
    static constexpr int kHeight = 7;
    static constexpr int kAdvance = 6;

    // Row r (0 = top) of a glyph; bit 4 is the leftmost pixel.
    static std::uint8_t row(char c, int r);
    static int textWidth(std::string_view text) { return int(text.size()) * kAdvance - 1; }
};

} // namespace album

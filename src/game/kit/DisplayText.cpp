/*
 * Converts the game's text format into the display library's and builds text fields with it.
 * makeTextField passes its arguments through displayFormat, so both apply the same rule.
 */
#include "game/kit/DisplayText.h"

namespace game {

display::TextFormat displayFormat(const TextFormat& format, display::HorizontalAlign horizontal,
                                  display::VerticalAlign vertical, display::Rgb color)
{
    // Only font, size and leading come from the format; its own colour and alignments are ignored
    // in favour of the arguments.
    display::TextFormat result;
    result.font = format.font;
    result.size = format.size;
    result.leading = format.leading;
    result.color = color;
    result.horizontalAlign = horizontal;
    result.verticalAlign = vertical;
    return result;
}

std::shared_ptr<display::TextField> makeTextField(double width, double height, std::string text,
                                                  const TextFormat& format, display::HorizontalAlign horizontal,
                                                  display::VerticalAlign vertical, display::Rgb color)
{
    return std::make_shared<display::TextField>(width, height, std::move(text),
                                                displayFormat(format, horizontal, vertical, color));
}

} // namespace game

#pragma once

#include "game/data/TextFormat.h"
#include "platform/display/text/TextField.h"

#include <memory>
#include <string>

// Text fields in the game's shared formats (Config.TEXT_FORMAT_...): the format's font,
// size and leading with a colour and an alignment in the field's box.

namespace game {

display::TextFormat displayFormat(const TextFormat& format,
                                  display::HorizontalAlign horizontal = display::HorizontalAlign::Center,
                                  display::VerticalAlign vertical = display::VerticalAlign::Center,
                                  display::Rgb color = display::Color::BLACK);

std::shared_ptr<display::TextField> makeTextField(double width, double height, std::string text,
                                                  const TextFormat& format,
                                                  display::HorizontalAlign horizontal = display::HorizontalAlign::Center,
                                                  display::VerticalAlign vertical = display::VerticalAlign::Center,
                                                  display::Rgb color = display::Color::BLACK);

} // namespace game

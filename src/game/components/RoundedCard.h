#pragma once

#include "platform/display/Color.h"
#include "platform/display/Image.h"

#include <memory>

// A rounded rectangle of the nine-sliced "rounded-box-r16" texture at a size, tinted:
// the white cards of the tutorial's hint boxes.

namespace game {

std::shared_ptr<display::Image> makeRoundedCard(double width, double height, display::Rgb color = display::Color::WHITE);

} // namespace game

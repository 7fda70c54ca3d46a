#pragma once

#include "platform/display/text/TextFormat.h"

// The game's shared text formats (Config.TEXT_FORMAT_...) are display text formats:
// font, size and leading are set there; colour (black) and alignment (centred) keep
// their defaults. A view copies one and changes what it needs, so changing a copy
// never changes the shared format.

namespace game {

using TextFormat = display::TextFormat;

} // namespace game

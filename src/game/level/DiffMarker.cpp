/*
 * Colours the ring once, from its type; a type other than wildcard or missed gets the ring's gold.
 */
#include "game/level/DiffMarker.h"

namespace game {

DiffMarker::DiffMarker(std::string type) : type_(std::move(type))
{
    setColor(colorFor(type_));
}

display::Rgb DiffMarker::colorFor(const std::string& type)
{
    if (type == TYPE_WILDCARD)
        return 0xDEDEDE;
    if (type == TYPE_MISSED)
        return 0xFF7D1B;
    return Ring::COLOR;
}

} // namespace game

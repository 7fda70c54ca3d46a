/*
 * Writes a double as the shortest decimal text that reads back as the same value, with fixed words
 * for NaN and the infinities.
 */
#include "game/base/TextArg.h"

#include <charconv>
#include <cmath>

namespace game {

std::string TextArg::numberText(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0)
        return "0";  // also for -0
    // The shortest form of a double needs at most 24 characters.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace game

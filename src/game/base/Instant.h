#pragma once

#include <optional>

// An instant in milliseconds since 1970-01-01 UTC, or none. Records store none as 0.
// laterOf and soonerOf pick by time and return b when the times are equal, so a caller
// that passes the other record's value first keeps its own on a tie.

namespace game {

using Instant = std::optional<double>;

inline Instant laterOf(const Instant& a, const Instant& b)
{
    if (a && b)
        return *a > *b ? a : b;
    return a ? a : b;
}

inline Instant soonerOf(const Instant& a, const Instant& b)
{
    if (a && b)
        return *a < *b ? a : b;
    return a ? a : b;
}

} // namespace game

// W3C date-time texts, which may come from anywhere: parsed, and written again.

#include "FuzzInput.h"

#include "game/base/DateUtil.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    double ms = 0;
    try {
        ms = game::DateUtil::parse(fuzz::textOf(data, size));
    } catch (const game::DateParseError&) {
        return 0;
    }
    if (!std::isfinite(ms))
        std::abort();
    // What the game writes reads back as the same instant, within the years that the
    // form holds (an offset can move a date at either end out of them).
    constexpr double kYear0 = -62167219200000.0, kYear10000 = 253402300800000.0;
    if (ms < kYear0 || ms >= kYear10000)
        return 0;
    std::string text = game::DateUtil::toString(ms);
    if (std::abs(game::DateUtil::parse(text) - std::round(ms)) > 1)
        std::abort();
    return 0;
}

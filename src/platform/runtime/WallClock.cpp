/*
 * Reads the system clock as fractional milliseconds, so detail below one millisecond survives.
 */
#include "platform/runtime/WallClock.h"

#include <chrono>

namespace platform {

double SystemWallClock::nowMs() const
{
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

} // namespace platform

#pragma once

#include "platform/runtime/Bytes.h"

#include <cstddef>
#include <cstdint>

// The operating system's cryptographically secure random source (getrandom). It also
// serves as the program's unseeded random source: shuffles, random picks and the
// random characters of identifiers draw from it, so nothing random depends on a seed
// or on the clock. Reproducible sequences use a seeded generator instead.
//
// Thread-safe; never blocks once the system's pool is initialised (at boot).

namespace platform {

class SecureRandom {
public:
    static void fill(std::uint8_t* data, std::size_t size);
    static Bytes bytes(std::size_t count);
    // Uniform in [0, 1), with 53 random bits.
    static double nextDouble();
};

} // namespace platform

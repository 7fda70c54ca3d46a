#pragma once

#include "platform/runtime/Bytes.h"

#include <cstddef>
#include <cstdint>

// The operating system's cryptographically secure random source (getrandom). It makes
// the device ID and the other random identifiers, and it is also the platform's
// unseeded random source for everyday random choices, so nothing in the program needs
// a generator of its own that would have to be seeded well.
//
// Thread-safe. Failures of the source (there are none on a working kernel) throw
// std::system_error.

namespace platform {

class SecureRandom {
public:
    SecureRandom() = delete;

    static void fill(std::uint8_t* data, std::size_t size);
    static Bytes bytes(std::size_t count);

    // Uniform in [0, 1), from 53 random bits.
    static double nextDouble();
};

} // namespace platform

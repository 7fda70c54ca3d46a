/*
 * Draws every random value from getrandom through one fill loop.
 */
#include "platform/runtime/SecureRandom.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/random.h>

namespace platform {

void SecureRandom::fill(std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        ssize_t n = ::getrandom(data, size, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Only a kernel without getrandom gets here; nothing sensible can go on.
            throw std::runtime_error(std::string("getrandom failed: ") + std::strerror(errno));
        }
        // getrandom may deliver fewer bytes than asked: 300 wanted and 256 delivered leaves 44 for
        // the next pass.
        data += n;
        size -= std::size_t(n);
    }
}

Bytes SecureRandom::bytes(std::size_t count)
{
    Bytes data(count);
    fill(data.data(), count);
    return data;
}

double SecureRandom::nextDouble()
{
    std::uint64_t bits = 0;
    fill(reinterpret_cast<std::uint8_t*>(&bits), sizeof bits);
    // Keeps the top 53 bits, which a double holds exactly, so the largest result is 1 - 2^-53 and
    // never 1.
    return double(bits >> 11) * 0x1.0p-53;
}

} // namespace platform

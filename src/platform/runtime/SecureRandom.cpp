#include "platform/runtime/SecureRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <system_error>

namespace platform {

void SecureRandom::fill(std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        // getrandom may return fewer bytes than asked (above 256 bytes) or be interrupted.
        ssize_t got = ::getrandom(data, size, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        data += got;
        size -= std::size_t(got);
    }
}

Bytes SecureRandom::bytes(std::size_t count)
{
    Bytes out(count);
    fill(out.data(), out.size());
    return out;
}

double SecureRandom::nextDouble()
{
    std::uint64_t bits = 0;
    fill(reinterpret_cast<std::uint8_t*>(&bits), sizeof bits);
    return double(bits >> 11) * 0x1.0p-53;
}

} // namespace platform

#pragma once

#include "platform/runtime/Bytes.h"

#include <cstddef>
#include <stdexcept>

// zlib streams (RFC 1950): the settings file, saved games and their cache files, and the
// data block of image data files. Everything that inflates comes from outside (another
// device, a server, a damaged disk), so inflating is capped: a stream that would grow
// past the cap fails like a broken one instead of filling memory.

namespace platform {

class ZlibError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Zlib {
public:
    static constexpr std::size_t kDefaultMaxInflatedSize = 64u << 20;

    static Bytes compress(const Bytes& data);
    // Throws ZlibError for a broken or truncated stream, trailing garbage, or a result
    // larger than maxSize bytes.
    static Bytes decompress(const Bytes& data, std::size_t maxSize = kDefaultMaxInflatedSize);
};

} // namespace platform

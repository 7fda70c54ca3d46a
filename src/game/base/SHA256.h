#pragma once

#include "platform/runtime/Bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The SHA-256 digest (FIPS 180-4). It seeds the reproducible generators and identifiers
// that every device of a player must compute alike, so it is the published algorithm
// to the bit. A collection of functions: it cannot be constructed.

namespace game {

class SHA256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    SHA256() = delete;

    static Digest hash(const std::uint8_t* data, std::size_t size);
    static Digest hash(const platform::Bytes& bytes) { return hash(bytes.data(), bytes.size()); }

    // The Base64 text of the digest of the text's UTF-8 bytes: 44 characters, the last "=".
    static std::string hashString(std::string_view text);
};

} // namespace game

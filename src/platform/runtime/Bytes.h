/*
 * Converts between text and byte vectors unchanged, byte for byte, and reads and appends
 * big-endian 32-bit numbers.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using Bytes = std::vector<std::uint8_t>;

inline Bytes toBytes(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

inline std::string toText(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Unsigned 32-bit big-endian numbers, as the container formats store them.
inline std::uint32_t readU32BE(const std::uint8_t* p)
{
    // Needs four readable bytes at p. The casts come before the shifts because a byte of 0x80 or
    // more would otherwise reach the sign bit of int.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

inline void appendU32BE(Bytes& out, std::uint32_t value)
{
    out.push_back(std::uint8_t(value >> 24));
    out.push_back(std::uint8_t(value >> 16));
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value));
}

} // namespace platform

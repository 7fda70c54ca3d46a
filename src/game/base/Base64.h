#pragma once

#include "platform/runtime/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Base64 (RFC 4648, standard alphabet, "=" padding). Texts are taken and given as their
// UTF-8 bytes. A collection of functions: it cannot be constructed.
//
// Decoding reads groups of four characters up to the first "="; a last group of two or
// three characters gives its one or two bytes. A character outside the alphabet throws
// Base64Error, since what is decoded may come from outside.

namespace game {

class Base64Error : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class Base64 {
public:
    Base64() = delete;

    static std::string encode(const std::uint8_t* data, std::size_t size);
    static std::string encode(const platform::Bytes& bytes) { return encode(bytes.data(), bytes.size()); }
    static std::string encode(std::string_view text);

    static platform::Bytes decodeBytes(std::string_view text);
    static std::string decode(std::string_view text);
};

} // namespace game

/*
 * Converts between bytes and Base64 text by passing 24 bits at a time through one integer: three
 * bytes on one side, four 6-bit values on the other. The text overloads only wrap the byte
 * versions. Encoding cannot meet a bad value, while decoding checks each character it reads and
 * throws at the first one outside the alphabet.
 */
#include "game/base/Base64.h"

namespace game {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kAlphabet: the index of the character there, or -1 if it has none, which
// decodeBytes turns into an error.
int valueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

std::string Base64::encode(const std::uint8_t* data, std::size_t size)
{
    std::string out;
    // Each started group of three bytes gives four characters, so this is the exact length.
    out.reserve((size + 2) / 3 * 4);
    for (std::size_t i = 0; i < size; i += 3) {
        std::size_t n = size - i < 3 ? size - i : 3;
        // Missing bytes stay zero bits: the single byte 77 splits into 19 and 16, and is written
        // "TQ==".
        std::uint32_t group = std::uint32_t(data[i]) << 16;
        if (n > 1)
            group |= std::uint32_t(data[i + 1]) << 8;
        if (n > 2)
            group |= data[i + 2];
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += n > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        out += n > 2 ? kAlphabet[group & 63] : '=';
    }
    return out;
}

std::string Base64::encode(std::string_view text)
{
    return encode(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

platform::Bytes Base64::decodeBytes(std::string_view text)
{
    platform::Bytes out;
    out.reserve(text.size() / 4 * 3 + 2);
    std::uint32_t group = 0;
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '=')
            break;
        int value = valueOf(text[i]);
        if (value < 0)
            throw Base64Error("Base64: invalid character at position " + std::to_string(i));
        group = (group << 6) | std::uint32_t(value);
        if (++count == 4) {
            out.push_back(std::uint8_t(group >> 16));
            out.push_back(std::uint8_t(group >> 8));
            out.push_back(std::uint8_t(group));
            group = 0;
            count = 0;
        }
    }
    // A last group of n characters holds n - 1 whole bytes.
    if (count >= 2) {
        // Moves a short group to where a full one would stand, so the same shifts apply: "TQ"
        // gives 19 * 64 + 16 = 1232, shifted by 12 bits, and the top byte is 77.
        group <<= 6 * (4 - count);
        out.push_back(std::uint8_t(group >> 16));
        if (count == 3)
            out.push_back(std::uint8_t(group >> 8));
    }
    return out;
}

std::string Base64::decode(std::string_view text)
{
    return platform::toText(decodeBytes(text));
}

} // namespace game

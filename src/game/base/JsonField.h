#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

// Fields of JSON records that come from outside: another device's saved game, the album
// server, a file on a damaged disk. A field that is missing or has the wrong JSON type
// reads as its default, exactly like a missing one, and numbers are cut toward zero and
// clamped into the range of their type, so no stored value can fail a whole record or
// overflow a counter. A collection of functions: it cannot be constructed.

namespace game {

class JsonField {
public:
    JsonField() = delete;

    // The field of an object; null when the record is no object or has no such field.
    static const nlohmann::json* find(const nlohmann::json& record, std::string_view key);
    // Walks the keys of a "/"-separated path from the root while the current value is
    // present and not false, zero or empty text; returns where the walk stopped (null
    // when a key was missing). Arrays take decimal indices as keys.
    static const nlohmann::json* atPath(const nlohmann::json& json, std::string_view path);

    // A finite number, else the fallback.
    static double number(const nlohmann::json& record, std::string_view key, double fallback = 0);
    static std::int32_t int32(const nlohmann::json& record, std::string_view key, std::int32_t fallback = 0);
    static std::uint32_t uint32(const nlohmann::json& record, std::string_view key, std::uint32_t fallback = 0);
    // A counter of things that happened: a 32-bit number that no count can make
    // negative, so a stored negative one reads as 0 (it would turn into a bonus where
    // the game subtracts it).
    static std::int32_t count(const nlohmann::json& record, std::string_view key);
    static bool boolean(const nlohmann::json& record, std::string_view key, bool fallback = false);
    static std::string text(const nlohmann::json& record, std::string_view key, std::string fallback = {});
    // The field when it is an array, else an empty array.
    static const nlohmann::json& array(const nlohmann::json& record, std::string_view key);

    // The same rules for one value (an element of an array).
    static bool isNumber(const nlohmann::json& value);
    static std::int32_t toInt32(double value);
    static std::uint32_t toUint32(double value);

    // A whole number as JSON writes it best: an integer, not "12.0".
    static nlohmann::json whole(double value);
};

} // namespace game

/*
 * Reads single values out of parsed JSON without throwing on a wrong type or a missing key. The
 * typed readers share one path: find gives a pointer into the record or null, a type check
 * follows, and then comes either the converted value or the fallback. Integers take one more step
 * through clampTo, which makes the narrowing from double well defined. atPath works apart from
 * these, going down one key at a time through child while isPresent holds. Apart from one constant
 * empty array nothing is kept between calls, and returned pointers are good only as long as the
 * JSON they point into.
 */
#include "game/base/JsonField.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace game {

namespace {

template <typename Int>
Int clampTo(double value)
{
    // NaN would pass through the clamp unchanged, and casting it to an integer is undefined, so it
    // is settled first.
    if (std::isnan(value))
        return 0;
    double cut = std::trunc(value);
    // Clamping has to come before the cast, since converting a double outside the integer's range
    // is undefined. For int32, 3e9 becomes 2147483647 and -2.7 becomes -2; for uint32, -5 becomes
    // 0.
    cut = std::clamp(cut, double(std::numeric_limits<Int>::min()), double(std::numeric_limits<Int>::max()));
    return Int(cut);
}

// What a falsy value is to the path walk: absent, null, false, zero or an empty text.
bool isPresent(const nlohmann::json* value)
{
    if (!value || value->is_null())
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    if (value->is_number())
        return value->get<double>() != 0;
    if (value->is_string())
        return !value->get_ref<const std::string&>().empty();
    // Objects and arrays count as present even when empty; the lookup of the next key then gives
    // null.
    return true;
}

const nlohmann::json* child(const nlohmann::json& value, std::string_view key)
{
    if (value.is_object()) {
        auto it = value.find(key);
        return it == value.end() ? nullptr : &*it;
    }
    if (value.is_array()) {
        std::size_t index = 0;
        // The whole key must be digits: "2" is index 2, while "2x" stops before the end of the
        // key, and "" and "-1" fail to parse. An index past the end gives null.
        auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), index);
        if (error == std::errc() && end == key.data() + key.size() && index < value.size())
            return &value[index];
    }
    return nullptr;
}

} // namespace

const nlohmann::json* JsonField::find(const nlohmann::json& record, std::string_view key)
{
    if (!record.is_object())
        return nullptr;
    auto found = record.find(key);
    return found == record.end() ? nullptr : &*found;
}

const nlohmann::json* JsonField::atPath(const nlohmann::json& json, std::string_view path)
{
    const nlohmann::json* current = &json;
    std::size_t start = 0;
    // The check is made before each step down, so the value under the last key is returned
    // whatever it is. For "a/b" with a being false, the walk returns that false and never looks
    // for b.
    while (isPresent(current)) {
        std::size_t slash = path.find('/', start);
        std::string_view key = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        current = child(*current, key);
        // Without this break, start would become npos + 1, which wraps to 0, and the walk would
        // begin again at the first key.
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return current;
}

bool JsonField::isNumber(const nlohmann::json& value)
{
    return value.is_number() && std::isfinite(value.get<double>());
}

double JsonField::number(const nlohmann::json& record, std::string_view key, double fallback)
{
    const nlohmann::json* field = find(record, key);
    return field && isNumber(*field) ? field->get<double>() : fallback;
}

std::int32_t JsonField::int32(const nlohmann::json& record, std::string_view key, std::int32_t fallback)
{
    const nlohmann::json* field = find(record, key);
    return field && isNumber(*field) ? toInt32(field->get<double>()) : fallback;
}

std::uint32_t JsonField::uint32(const nlohmann::json& record, std::string_view key, std::uint32_t fallback)
{
    const nlohmann::json* field = find(record, key);
    return field && isNumber(*field) ? toUint32(field->get<double>()) : fallback;
}

std::int32_t JsonField::count(const nlohmann::json& record, std::string_view key)
{
    // The 32-bit clamp comes first: 1e12 reads as 2147483647, and -1e12 as 0.
    return std::max(int32(record, key), 0);
}

bool JsonField::boolean(const nlohmann::json& record, std::string_view key, bool fallback)
{
    const nlohmann::json* field = find(record, key);
    return field && field->is_boolean() ? field->get<bool>() : fallback;
}

std::string JsonField::text(const nlohmann::json& record, std::string_view key, std::string fallback)
{
    const nlohmann::json* field = find(record, key);
    return field && field->is_string() ? field->get<std::string>() : std::move(fallback);
}

const nlohmann::json& JsonField::array(const nlohmann::json& record, std::string_view key)
{
    // Static because a reference is returned, which must outlive the call.
    static const nlohmann::json empty = nlohmann::json::array();
    const nlohmann::json* field = find(record, key);
    return field && field->is_array() ? *field : empty;
}

std::int32_t JsonField::toInt32(double value)
{
    return clampTo<std::int32_t>(value);
}

std::uint32_t JsonField::toUint32(double value)
{
    return clampTo<std::uint32_t>(value);
}

nlohmann::json JsonField::whole(double value)
{
    // The cast drops a fraction, so callers pass whole values. NaN, infinities and magnitudes from
    // 2^53 up stay doubles.
    if (std::isfinite(value) && std::abs(value) < 9007199254740992.0)  // 2^53: every integer exact
        return std::int64_t(value);
    return value;
}

} // namespace game

#include "game/base/JsonField.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

namespace {

template <typename Int>
Int clampTo(double value)
{
    if (std::isnan(value))
        return 0;
    double cut = std::trunc(value);
    cut = std::clamp(cut, double(std::numeric_limits<Int>::min()), double(std::numeric_limits<Int>::max()));
    return Int(cut);
}

} // namespace

const nlohmann::json* JsonField::find(const nlohmann::json& record, std::string_view key)
{
    if (!record.is_object())
        return nullptr;
    auto found = record.find(key);
    return found == record.end() ? nullptr : &*found;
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
    if (std::isfinite(value) && std::abs(value) < 9007199254740992.0)  // 2^53: every integer exact
        return std::int64_t(value);
    return value;
}

} // namespace game

/*
 * Converts the settings to a JSON object and back. Reading goes through small typed readers that
 * share one lookup, which treats null like an absent key, so an unset text written as null comes
 * back as none. A value of the wrong type throws before fromJson returns, so a caller gets either
 * complete settings or none.
 */
#include "game/data/LocalSettings.h"

#include <cmath>
#include <limits>

namespace game {

namespace {

// The pointer leads into json itself and holds only while json lives unchanged.
const nlohmann::json* member(const nlohmann::json& json, const char* key)
{
    auto it = json.find(key);
    return it == json.end() || it->is_null() ? nullptr : &*it;
}

bool readBool(const nlohmann::json& json, const char* key)
{
    const nlohmann::json* value = member(json, key);
    if (!value)
        return false;
    if (!value->is_boolean())
        throw SettingsError(std::string(key) + " is not a Boolean");
    return value->get<bool>();
}

std::optional<std::string> readText(const nlohmann::json& json, const char* key)
{
    const nlohmann::json* value = member(json, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        throw SettingsError(std::string(key) + " is not a text");
    return value->get<std::string>();
}

int readCount(const nlohmann::json& json, const char* key)
{
    const nlohmann::json* value = member(json, key);
    if (!value)
        return 0;
    // A whole number is a count however it is written: 3.0 is 3.
    if (value->is_number()) {
        // The range is tested on the double because converting one that does not fit an int is
        // undefined. 2.5 fails the trunc test and 3000000000 is whole but too large, so both go on
        // to the throw.
        double count = value->get<double>();
        if (count == std::trunc(count) && count >= std::numeric_limits<int>::min() && count <= std::numeric_limits<int>::max())
            return int(count);
    }
    throw SettingsError(std::string(key) + " is not a 32-bit integer");
}

nlohmann::json textOrNull(const std::optional<std::string>& text)
{
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

} // namespace

nlohmann::json LocalSettings::toJson() const
{
    // A braced list made up of pairs that begin with a text becomes a JSON object rather than an
    // array.
    return {
        {"deviceID", deviceID},
        {"gameModeID", gameModeID},
        {"soundEnabled", soundEnabled},
        {"musicEnabled", musicEnabled},
        {"autoWildcardEnabled", autoWildcardEnabled},
        {"lastPlayerName", textOrNull(lastPlayerName)},
        {"sessionCount", sessionCount},
        {"hasSwipedToPause", hasSwipedToPause},
        {"hasSwipedToSkip", hasSwipedToSkip},
        {"hasUsedWildcard", hasUsedWildcard},
        {"hasSeenBonusGameMode", hasSeenBonusGameMode},
        {"lastLeaderboardTimeScope", textOrNull(lastLeaderboardTimeScope)},
        {"lastLeaderboardSocialScope", textOrNull(lastLeaderboardSocialScope)},
    };
}

LocalSettings LocalSettings::fromJson(const nlohmann::json& json)
{
    if (!json.is_object())
        throw SettingsError("the settings are not a JSON object");
    // The fields are all assigned below, so the defaults of the struct do not show through:
    // without "soundEnabled" the result is false, although a new LocalSettings has true, and
    // without "gameModeID" the text is empty, not "modeClassic".
    LocalSettings s;
    s.deviceID = readText(json, "deviceID").value_or("");
    s.gameModeID = readText(json, "gameModeID").value_or("");
    s.soundEnabled = readBool(json, "soundEnabled");
    s.musicEnabled = readBool(json, "musicEnabled");
    s.autoWildcardEnabled = readBool(json, "autoWildcardEnabled");
    s.lastPlayerName = readText(json, "lastPlayerName");
    s.sessionCount = readCount(json, "sessionCount");
    s.hasSwipedToPause = readBool(json, "hasSwipedToPause");
    s.hasSwipedToSkip = readBool(json, "hasSwipedToSkip");
    s.hasUsedWildcard = readBool(json, "hasUsedWildcard");
    s.hasSeenBonusGameMode = readBool(json, "hasSeenBonusGameMode");
    s.lastLeaderboardTimeScope = readText(json, "lastLeaderboardTimeScope");
    s.lastLeaderboardSocialScope = readText(json, "lastLeaderboardSocialScope");
    return s;
}

} // namespace game

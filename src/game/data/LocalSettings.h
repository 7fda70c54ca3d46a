#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>

// The persistent settings of this installation, as the settings file "local.config"
// holds them: one JSON object with exactly these thirteen keys, compressed as one zlib
// stream. This is the file's form; Config owns the values and decides when they are
// read and written.
//
// fromJson reads a file that anything may have damaged: an absent or null key takes
// the value a missing key has (false, 0, none), a key of the wrong JSON type throws
// SettingsError. Unknown keys are ignored.

namespace game {

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LocalSettings {
    // The file holds a few hundred bytes; one that inflates past this is not ours.
    static constexpr std::size_t MAX_INFLATED_SIZE = 64u << 10;

    std::string deviceID;  // empty: none known
    std::string gameModeID = "modeClassic";
    bool soundEnabled = true;
    bool musicEnabled = true;
    bool autoWildcardEnabled = false;
    std::optional<std::string> lastPlayerName;
    int sessionCount = 0;
    bool hasSwipedToPause = false;
    bool hasSwipedToSkip = false;
    bool hasUsedWildcard = false;
    bool hasSeenBonusGameMode = false;
    std::optional<std::string> lastLeaderboardTimeScope;
    std::optional<std::string> lastLeaderboardSocialScope;

    nlohmann::json toJson() const;
    static LocalSettings fromJson(const nlohmann::json& json);

    bool operator==(const LocalSettings&) const = default;
};

} // namespace game

#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

// One row of a leaderboard, local or online: who (the player ID, "local" on this
// device's boards, and the name shown), the score, the position counted from 0 and the
// online board's tag. The placeholder (ID "...", rank -1) marks a gap between two parts
// of an online list.
//
// Entries of the local boards are held by shared pointer in the leaderboard store, so
// changing one (a name typed in after a new rank) changes what the store writes next.
// Stored under the type name "quibly.game.data.LeaderboardEntry"; the stored form must
// stay readable by every later version.

namespace game {

class LeaderboardEntry {
public:
    static constexpr const char* TYPE_NAME = "quibly.game.data.LeaderboardEntry";

    // A missing ID or name becomes the empty text.
    explicit LeaderboardEntry(const std::optional<std::string>& playerID = std::nullopt,
                              const std::optional<std::string>& playerName = std::nullopt, int score = 0, int rank = 0,
                              std::string tag = "");

    static LeaderboardEntry createPlaceholder();
    bool isPlaceholder() const { return playerID == "..."; }

    // [LeaderboardEntry playerName="Ann" score="1200" rank="0"], or
    // [LeaderboardEntry ...] for the placeholder.
    std::string toString() const;

    nlohmann::json toJson() const;
    // Throws nlohmann::json::exception for data that is not an entry.
    static std::shared_ptr<LeaderboardEntry> fromJson(const nlohmann::json& json);

    std::string playerID;
    std::string playerName;
    int score = 0;
    int rank = 0;
    std::string tag;
};

} // namespace game

#pragma once

#include <array>
#include <string>

// Whose scores an online leaderboard shows: every player's, the player's friends', or
// those of the mode's members' board (its second board, read as "public"). The values
// are what the settings store; the text ID of each is "scope_" + the value. ALL lists
// them in the order the picker shows them.

namespace game {

struct SocialScope {
    static constexpr const char* PUBLIC = "public";
    static constexpr const char* FRIENDS = "social";
    static constexpr const char* CLUB_MEMBERS = "club";
    static constexpr std::array<const char*, 3> ALL = {PUBLIC, FRIENDS, CLUB_MEMBERS};

    static std::string textID(const std::string& scope) { return "scope_" + scope; }
};

} // namespace game

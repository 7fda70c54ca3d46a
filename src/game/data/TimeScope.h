#pragma once

#include <array>
#include <string>

// The time spans of an online leaderboard, as the game services name them and as the
// settings store the last one chosen; each is also the text ID of its name ("All
// Time", "This Week", "Today"). ALL lists them in the order the picker shows them.

namespace game {

struct TimeScope {
    static constexpr const char* ALL_TIME = "alltime";
    static constexpr const char* WEEKLY = "weekly";
    static constexpr const char* DAILY = "daily";
    static constexpr std::array<const char*, 3> ALL = {ALL_TIME, WEEKLY, DAILY};

    static std::string textID(const std::string& scope) { return scope; }
};

} // namespace game

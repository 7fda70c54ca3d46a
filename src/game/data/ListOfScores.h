#pragma once

#include "game/data/LeaderboardEntry.h"

#include <memory>
#include <string>
#include <vector>

// One online list of the leaderboard panel: the entries to show and where the
// player's own entry is among them (-1: not there).
//
// merge joins the two pages the game services deliver: the top scores, then those
// around the player, without the ranks the top already shows. A gap between the two
// is marked by a placeholder entry; a page around the player that goes on right
// after the top needs none.

namespace game {

class ListOfScores {
public:
    using Entries = std::vector<std::shared_ptr<LeaderboardEntry>>;

    static ListOfScores merge(const std::vector<LeaderboardEntry>& top, const std::vector<LeaderboardEntry>& aroundPlayer,
                              const std::string& playerID);

    Entries entries;
    int playerIndex = -1;
};

} // namespace game

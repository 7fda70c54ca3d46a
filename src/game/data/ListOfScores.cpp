/*
 * Joins two pages of scores into one list of fresh copies and locates the player in it. Both pages
 * must be sorted by ascending rank, since only the front of the second is skipped.
 */
#include "game/data/ListOfScores.h"

namespace game {

ListOfScores ListOfScores::merge(const std::vector<LeaderboardEntry>& top,
                                 const std::vector<LeaderboardEntry>& aroundPlayer, const std::string& playerID)
{
    ListOfScores list;
    for (const LeaderboardEntry& entry : top)
        list.entries.push_back(std::make_shared<LeaderboardEntry>(entry));
    auto rest = aroundPlayer.begin();
    if (!top.empty())
        while (rest != aroundPlayer.end() && rest->rank <= top.back().rank)
            ++rest;
    // After top ranks 0 to 2, a page going on at 3 joins directly, while one starting at 7 gets a
    // placeholder first.
    if (rest != aroundPlayer.end() && !top.empty() && rest->rank != top.back().rank + 1)
        list.entries.push_back(std::make_shared<LeaderboardEntry>(LeaderboardEntry::createPlaceholder()));
    for (; rest != aroundPlayer.end(); ++rest)
        list.entries.push_back(std::make_shared<LeaderboardEntry>(*rest));
    // The index counts the placeholder too, and the first match wins.
    for (std::size_t i = 0; i < list.entries.size(); ++i)
        if (list.entries[i]->playerID == playerID) {
            list.playerIndex = int(i);
            break;
        }
    return list;
}

} // namespace game

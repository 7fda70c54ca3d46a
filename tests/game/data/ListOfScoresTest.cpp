// How the two online pages (the top and the page around the player) become one list.

#include "game/data/ListOfScores.h"

#include <gtest/gtest.h>

using game::LeaderboardEntry;
using game::ListOfScores;

namespace {

// Entries of the ranks [first, last], the player's at `mine`.
std::vector<LeaderboardEntry> ranks(int first, int last, int mine = -1)
{
    // The ID depends only on the rank and on `mine`, so a rank that is on both pages has the same
    // ID on both. The default of -1 matches no rank, and a first above last gives no entries.
    std::vector<LeaderboardEntry> entries;
    for (int rank = first; rank <= last; ++rank)
        entries.emplace_back(rank == mine ? "me" : "p" + std::to_string(rank), "Name", 1000 - rank, rank);
    return entries;
}

// The ranks of the list, -1 for the placeholder.
std::vector<int> ranksOf(const ListOfScores& list)
{
    std::vector<int> result;
    for (const auto& entry : list.entries)
        result.push_back(entry->isPlaceholder() ? -1 : entry->rank);
    return result;
}

std::vector<int> span(int first, int last)
{
    std::vector<int> result;
    for (int rank = first; rank <= last; ++rank)
        result.push_back(rank);
    return result;
}

std::vector<int> join(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// Rows cover pages that overlap, meet or leave a gap, and either page being empty.
TEST(ListOfScores, TheTopThenThePlayersPageWithoutRepeatsAndAPlaceholderForAGap)
{
    struct Case {
        const char* name;
        std::vector<LeaderboardEntry> top, around;
        std::vector<int> merged;
        // A position in the merged list, not a rank. With the gap, 25 top entries and the
        // placeholder fill positions 0 to 25, so rank 40 is at 26 and the player's rank 42 at 28.
        // Without a top, rank 5 is at position 2.
        int playerIndex;
    } cases[] = {
        {"overlapping pages", ranks(0, 24), ranks(22, 26, 25), span(0, 26), 25},
        {"a gap between them", ranks(0, 24), ranks(40, 44, 42), join(join(span(0, 24), {-1}), span(40, 44)), 28},
        {"pages that meet", ranks(0, 24), ranks(25, 29, 27), span(0, 29), 27},
        {"no top", {}, ranks(3, 7, 5), span(3, 7), 2},
        {"the player within the top", ranks(0, 24, 3), ranks(1, 5, 3), span(0, 24), 3},
        {"the player not on the board", ranks(0, 9), {}, span(0, 9), -1},
        {"nothing at all", {}, {}, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListOfScores list = ListOfScores::merge(c.top, c.around, "me");
        EXPECT_EQ(ranksOf(list), c.merged);
        EXPECT_EQ(list.playerIndex, c.playerIndex);
    }
}

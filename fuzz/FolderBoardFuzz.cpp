// A leaderboard of the folder of game services, written by every device and by tools:
// read, ranked for each span, paged, and given one more score.

#include "FuzzInput.h"

#include "platform/fs/FileSystem.h"
#include "platform/services/FolderLeaderboard.h"

#include <set>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::writeInput("leaderboards/board.json", data, size);
    platform::FolderLeaderboard board(fuzz::workFolder(), "board");
    try {
        std::vector<platform::StoredScore> scores = board.read();
        std::set<std::string> friends = {"p1", "p2"};
        for (auto span : {platform::LeaderboardTimeSpan::AllTime, platform::LeaderboardTimeSpan::Weekly,
                          platform::LeaderboardTimeSpan::Daily}) {
            auto ranked = platform::FolderLeaderboard::rank(scores, span, 2467004889045.0, &friends);
            ranked = platform::FolderLeaderboard::rank(scores, span, 2467004889045.0, nullptr);
            (void)platform::FolderLeaderboard::topPage(ranked, 25);
            (void)platform::FolderLeaderboard::pageAround(ranked, "p1", 25);
        }
        board.submit({"p1", "Player 1", 300, "1", 2467004889045.0});
        (void)board.read();
    } catch (const platform::FileError&) {
        // A board that cannot be read is never replaced.
    }
    return 0;
}

#pragma once

#include "platform/services/GameServicePlatform.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// One leaderboard of the game-services folder: the file DIR/leaderboards/<ID>.json,
// {"scores": [{"playerID", "alias", "score", "tag", "time"}, ...]}, holding every score
// ever submitted (time in ms since 1970 UTC). Pages are computed when they are asked
// for: the scores of the time span (the last 24 hours, the last 7 days, or all), of the
// chosen players, the best of each player (the earlier one on a tie), best first.
//
// The file is shared by every device of every player, and tools may write it, so it is
// read as outside input: entries that are not well formed are skipped. A submission
// locks the board, reads it, appends and replaces it atomically; a board that cannot be
// read is left as it is and the submission fails, so no device ever drops the scores of
// others.
//
// The file functions block: call them on a worker thread.

namespace platform {

struct StoredScore {
    std::string playerID;
    std::string alias;
    double score = 0;
    std::string tag;
    double timeMs = 0;
};

class FolderLeaderboard {
public:
    FolderLeaderboard(const std::filesystem::path& folder, const std::string& leaderboardID);

    std::vector<StoredScore> read() const;
    void submit(const StoredScore& score) const;

    // Ranked scores (rank from 1) of the span ending at nowMs; only the listed players
    // when `players` is given.
    static std::vector<LeaderboardScore> rank(const std::vector<StoredScore>& scores, LeaderboardTimeSpan span, double nowMs,
                                              const std::set<std::string>* players);
    static std::vector<LeaderboardScore> topPage(const std::vector<LeaderboardScore>& ranked, int maxResults);
    // maxResults scores with the player's as near the middle as the list allows; empty
    // when the player has no score.
    static std::vector<LeaderboardScore> pageAround(const std::vector<LeaderboardScore>& ranked, const std::string& playerID,
                                                    int maxResults);

private:
    std::filesystem::path file_;
    std::filesystem::path lockFile_;
};

} // namespace platform

/*
 * Keeps a leaderboard as one JSON file and turns its entries into ranked pages. Storage and
 * ranking are separate: read() and submit() touch the disk, while rank(), topPage() and
 * pageAround() are pure functions over vectors. A caller feeds the result of read() to rank(),
 * then cuts a page from the ranked list, which must already be sorted best first. The file only
 * grows: submit() appends without comparing, and picking each player's best is left to rank().
 */
#include "platform/services/FolderLeaderboard.h"

#include "platform/fs/FileLock.h"
#include "platform/fs/FileSystem.h"
#include "platform/runtime/JsonInput.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <map>

namespace platform {

namespace {

constexpr double kDayMs = 86400000.0;

bool isText(const nlohmann::json& entry, const char* key)
{
    // contains() has to come first: operator[] on a const json requires the key to be present. It
    // is also false for values that are not objects.
    return entry.contains(key) && entry[key].is_string();
}

bool isFiniteNumber(const nlohmann::json& entry, const char* key)
{
    return entry.contains(key) && entry[key].is_number() && std::isfinite(entry[key].get<double>());
}

nlohmann::json parseBoard(const Bytes& data, const std::filesystem::path& file)
{
    std::optional<nlohmann::json> board = JsonInput::tryParse(data);
    // A missing or non-array "scores" counts as damage to the whole board, unlike a bad entry
    // inside it. The exception leaves submit() before its write, so the damaged file stays as it
    // was.
    if (!board || !board->is_object() || !board->contains("scores") || !(*board)["scores"].is_array())
        throw FileError("Leaderboard file is damaged: " + file.string(), EINVAL);
    return std::move(*board);
}

} // namespace

// The lock has a file of its own because each submission replaces the board file, which therefore
// cannot carry the lock.
FolderLeaderboard::FolderLeaderboard(const std::filesystem::path& folder, const std::string& leaderboardID)
    : file_(folder / "leaderboards" / (leaderboardID + ".json")),
      lockFile_(folder / "leaderboards" / ("." + leaderboardID + ".lock"))
{
}

std::vector<StoredScore> FolderLeaderboard::read() const
{
    // No lock is taken here: the board is replaced atomically, so a reader meets either the old or
    // the new content.
    std::vector<StoredScore> scores;
    if (!FileSystem::exists(file_))
        return scores;
    nlohmann::json board = parseBoard(FileSystem::readFile(file_), file_);
    for (const nlohmann::json& entry : board["scores"]) {
        // Only the player ID and the score are required; the other fields get fallbacks below.
        if (!entry.is_object() || !isText(entry, "playerID") || !isFiniteNumber(entry, "score"))
            continue;
        StoredScore score;
        score.playerID = entry["playerID"].get<std::string>();
        score.alias = isText(entry, "alias") ? entry["alias"].get<std::string>() : score.playerID;
        score.score = entry["score"].get<double>();
        score.tag = isText(entry, "tag") ? entry["tag"].get<std::string>() : "";
        // Without a usable time the entry counts as time 0: it wins ties as the earliest and drops
        // out of the daily and weekly spans for any present-day clock.
        score.timeMs = isFiniteNumber(entry, "time") ? entry["time"].get<double>() : 0;
        scores.push_back(std::move(score));
    }
    return scores;
}

void FolderLeaderboard::submit(const StoredScore& score) const
{
    // Taken before the read and held until the write is done. Otherwise two submissions could
    // append to the same old content, and the later write would lose the other's score.
    FileLock lock(lockFile_, FileLock::Mode::Exclusive);
    nlohmann::json board = FileSystem::exists(file_) ? parseBoard(FileSystem::readFile(file_), file_)
                                                     : nlohmann::json{{"scores", nlohmann::json::array()}};
    // The parsed document itself is extended, so malformed entries and unknown keys survive a
    // submission. Score and time lose their fractions: 12.9 is stored as 12.
    board["scores"].push_back({{"playerID", score.playerID},
                               {"alias", score.alias},
                               {"score", std::int64_t(score.score)},
                               {"tag", score.tag},
                               {"time", std::int64_t(score.timeMs)}});
    FileSystem::writeTextFileAtomic(file_, board.dump(1, '\t'));
}

std::vector<LeaderboardScore> FolderLeaderboard::rank(const std::vector<StoredScore>& scores, LeaderboardTimeSpan span,
                                                      double nowMs, const std::set<std::string>* players)
{
    // With nowMs = 100000000 the daily span starts at 13600000: an entry of exactly that time is
    // kept, one of 13599999 is not. Minus infinity lets every finite time through.
    double since = span == LeaderboardTimeSpan::Daily    ? nowMs - kDayMs
                   : span == LeaderboardTimeSpan::Weekly ? nowMs - 7 * kDayMs
                                                         : -INFINITY;
    // Used both to pick a player's best and to sort the players. The ID decides last, so the order
    // of different players never depends on their order in the file.
    auto better = [](const StoredScore& a, const StoredScore& b) {
        if (a.score != b.score)
            return a.score > b.score;
        if (a.timeMs != b.timeMs)
            return a.timeMs < b.timeMs;
        return a.playerID < b.playerID;
    };
    std::map<std::string, StoredScore> best;
    for (const StoredScore& score : scores) {
        if (score.timeMs < since || (players && !players->count(score.playerID)))
            continue;
        auto [it, added] = best.emplace(score.playerID, score);
        // The whole entry is replaced, so alias and tag come from the winning submission, not from
        // the latest one. On a complete tie the first one stays.
        if (!added && better(score, it->second))
            it->second = score;
    }
    std::vector<StoredScore> sorted;
    for (auto& [id, score] : best)
        sorted.push_back(std::move(score));
    std::sort(sorted.begin(), sorted.end(), better);
    std::vector<LeaderboardScore> ranked;
    // Equal scores still get different ranks: 50 at time 5 and 50 at time 10 become ranks 1 and 2.
    for (std::size_t i = 0; i < sorted.size(); ++i)
        ranked.push_back({sorted[i].playerID, sorted[i].alias, sorted[i].score, int(i + 1), sorted[i].tag});
    return ranked;
}

std::vector<LeaderboardScore> FolderLeaderboard::topPage(const std::vector<LeaderboardScore>& ranked, int maxResults)
{
    // A negative maxResults becomes 0 before the cast, which would otherwise turn it into a huge
    // unsigned count.
    std::size_t count = std::min(ranked.size(), std::size_t(std::max(maxResults, 0)));
    return {ranked.begin(), ranked.begin() + std::ptrdiff_t(count)};
}

std::vector<LeaderboardScore> FolderLeaderboard::pageAround(const std::vector<LeaderboardScore>& ranked,
                                                            const std::string& playerID, int maxResults)
{
    auto player = std::find_if(ranked.begin(), ranked.end(), [&](const LeaderboardScore& s) { return s.playerID == playerID; });
    if (player == ranked.end() || maxResults <= 0)
        return {};
    std::ptrdiff_t size = std::ptrdiff_t(ranked.size());
    // Capping count at size keeps size - count at 0 or more, as clamp needs a lower bound no
    // greater than the upper one.
    std::ptrdiff_t count = std::min<std::ptrdiff_t>(maxResults, size);
    // With 10 scores, maxResults 5 and the player at index 8, 8 - 2 = 6 is clamped to 5, giving
    // ranks 6 to 10. At index 1, -1 becomes 0, giving ranks 1 to 5.
    std::ptrdiff_t start = std::clamp<std::ptrdiff_t>((player - ranked.begin()) - maxResults / 2, 0, size - count);
    return {ranked.begin() + start, ranked.begin() + start + count};
}

} // namespace platform

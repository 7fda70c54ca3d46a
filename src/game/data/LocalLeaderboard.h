#pragma once

#include "game/data/LeaderboardEntry.h"

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The best scores reached on this device in one game mode, best first, at most
// MAX_NUM_ENTRIES. All modes' boards live in one key-value store of the device,
// "quibly.game.data.Leaderboard": its root holds an object per mode ID whose "entries"
// are the typed LeaderboardEntry objects. The store is opened on first use; a file that
// cannot be read is logged as a warning and the boards start empty (and replace it
// when saved).
//
// Adding an entry does not write the store: save() does, when the application is
// deactivated. A board object holds no entries of its own, so any number of them for
// one mode agree.
//
// Class-level store; loop thread only.

namespace game {

class LocalLeaderboard {
public:
    static constexpr int MAX_NUM_ENTRIES = 25;
    static constexpr const char* STORE_NAME = "quibly.game.data.Leaderboard";

    // Registers the entry type for the store; at start-up, before the store is read.
    static void init();
    // Writes the store if it has been opened; a failure is logged.
    static void save();
    // Forgets the store in memory (tests); it is read again on next use.
    static void resetStore();

    explicit LocalLeaderboard(std::string gameModeID);

    // The new entry's rank, or -1 when it did not make the list. An equal score goes
    // below the ones already there.
    int addEntry(const std::optional<std::string>& name, int score);
    // None when rank is not within the list.
    std::shared_ptr<LeaderboardEntry> getEntry(int rank) const;
    // The stored entries of positions [startIndex, endIndex).
    std::vector<std::shared_ptr<LeaderboardEntry>> getEntries(int startIndex = 0, int endIndex = INT_MAX) const;
    int numEntries() const;
    void clear();

    const std::string& gameModeID() const { return gameModeID_; }

private:
    std::vector<std::shared_ptr<LeaderboardEntry>> entries() const;
    void store(const std::vector<std::shared_ptr<LeaderboardEntry>>& entries);

    std::string gameModeID_;
};

} // namespace game

/*
 * Keeps a ranked score list per game mode inside one key-value store shared by all boards. The
 * store is opened on first access, and each query rebuilds its list from it. Changes stay in
 * memory until save is called. The row objects are shared with the store, so callers that edit an
 * entry edit the stored one.
 */
#include "game/data/LocalLeaderboard.h"

#include "game/base/Helpers.h"
#include "platform/fs/Directories.h"
#include "platform/services/KeyValueStore.h"

#include <algorithm>

namespace game {

using platform::StoreValue;

namespace {

std::unique_ptr<platform::KeyValueStore>& storeInstance()
{
    static std::unique_ptr<platform::KeyValueStore> instance;
    return instance;
}

platform::KeyValueStore& openStore()
{
    auto& instance = storeInstance();
    if (!instance) {
        instance = std::make_unique<platform::KeyValueStore>(LocalLeaderboard::STORE_NAME,
                                                             platform::Directories::applicationStorage());
        // The store object is kept even after a failed open, so the warning appears once and later
        // calls go on with it.
        if (auto problem = instance->open())
            Helpers::logWarning("{0}; the local leaderboards start empty.", *problem);
    }
    return *instance;
}

} // namespace

void LocalLeaderboard::init()
{
    StoreValue::registerType<LeaderboardEntry>(
        LeaderboardEntry::TYPE_NAME, [](const LeaderboardEntry& entry) { return entry.toJson(); },
        [](const nlohmann::json& json) { return LeaderboardEntry::fromJson(json); });
}

void LocalLeaderboard::save()
{
    // If no board was ever accessed, there is nothing to write, and the store is not opened just
    // for that.
    if (!storeInstance())
        return;
    try {
        storeInstance()->save();
    } catch (const std::exception& error) {
        Helpers::logWarning("Could not save the local leaderboards: {0}", error.what());
    }
}

// Drops the store object without calling save; the next access opens a new one.
void LocalLeaderboard::resetStore()
{
    storeInstance().reset();
}

LocalLeaderboard::LocalLeaderboard(std::string gameModeID) : gameModeID_(std::move(gameModeID)) {}

std::vector<std::shared_ptr<LeaderboardEntry>> LocalLeaderboard::entries() const
{
    std::vector<std::shared_ptr<LeaderboardEntry>> list;
    auto& root = openStore().root();
    auto board = root.find(gameModeID_);
    // A missing board and a value of another kind both count as an empty list, here and for the
    // entries below.
    if (board == root.end() || !board->second.object())
        return list;
    auto stored = board->second.object()->find("entries");
    if (stored == board->second.object()->end() || !stored->second.array())
        return list;
    // Values that are not readable entries (a damaged store) are no rows.
    for (const StoreValue& value : *stored->second.array())
        if (auto entry = value.as<LeaderboardEntry>())
            list.push_back(entry);
    return list;
}

void LocalLeaderboard::store(const std::vector<std::shared_ptr<LeaderboardEntry>>& list)
{
    StoreValue::Array values;
    for (const auto& entry : list)
        values.push_back(StoreValue::typed(entry));
    StoreValue::Object board;
    board.emplace("entries", StoreValue(std::move(values)));
    // Replaces the whole board value, so anything stored beside its entries is gone.
    openStore().root().insert_or_assign(gameModeID_, StoreValue(std::move(board)));
}

int LocalLeaderboard::addEntry(const std::optional<std::string>& name, int score)
{
    auto list = entries();
    auto entry = std::make_shared<LeaderboardEntry>("local", name, score, 0, "");
    // Finds the first lower score, which keeps the list descending and puts a tie behind the older
    // entries: adding 70 to 90, 70, 50 gives index 2.
    auto position = std::find_if(list.begin(), list.end(), [score](const auto& e) { return e->score < score; });
    // Taken before the insert, which invalidates the iterator.
    int index = int(position - list.begin());
    list.insert(position, entry);
    // On a full board this drops the last row, which may be the new entry itself; the return value
    // is then -1.
    if (list.size() > std::size_t(MAX_NUM_ENTRIES))
        list.resize(MAX_NUM_ENTRIES);
    // Every row behind the new one has moved, so the ranks are rewritten to match the positions.
    // Entries handed out earlier show the new ranks too.
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i]->rank = int(i);
    store(list);
    return index < MAX_NUM_ENTRIES ? index : -1;
}

std::shared_ptr<LeaderboardEntry> LocalLeaderboard::getEntry(int rank) const
{
    auto list = entries();
    if (rank < 0 || rank >= int(list.size()))
        return nullptr;
    return list[std::size_t(rank)];
}

std::vector<std::shared_ptr<LeaderboardEntry>> LocalLeaderboard::getEntries(int startIndex, int endIndex) const
{
    auto list = entries();
    int size = int(list.size());
    // begin is clamped first so that it can serve as the lower bound for end. With 3 rows, 1 to 10
    // gives rows 1 and 2, and a reversed range gives none.
    int begin = std::clamp(startIndex, 0, size);
    int end = std::clamp(endIndex, begin, size);
    return {list.begin() + begin, list.begin() + end};
}

int LocalLeaderboard::numEntries() const
{
    return int(entries().size());
}

void LocalLeaderboard::clear()
{
    // The board remains under its key with an empty list; other game modes are untouched.
    store({});
}

} // namespace game

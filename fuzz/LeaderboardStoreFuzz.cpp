// The local leaderboard store on a disk that may be damaged: opened, its boards' entries
// read as the local leaderboards read them, saved and opened again.

#include "FuzzInput.h"

#include "game/data/LeaderboardEntry.h"
#include "platform/services/KeyValueStore.h"

#include <cstdlib>

namespace {

// Counts the values that convert to an entry. Boards that are no objects or have no "entries"
// array are passed over, so damaged shapes lower the count and do not end the run.
int entriesOf(platform::KeyValueStore& store)
{
    int count = 0;
    for (auto& [mode, board] : store.root()) {
        if (!board.object())
            continue;
        auto stored = board.object()->find("entries");
        if (stored == board.object()->end() || !stored->second.array())
            continue;
        for (const platform::StoreValue& value : *stored->second.array())
            if (auto entry = value.as<game::LeaderboardEntry>()) {
                (void)entry->toString();
                ++count;
            }
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A static initialiser runs once per process, so the type is registered at the first input,
    // before a store is opened.
    static bool registered = [] {
        platform::StoreValue::registerType<game::LeaderboardEntry>(
            game::LeaderboardEntry::TYPE_NAME, [](const game::LeaderboardEntry& entry) { return entry.toJson(); },
            [](const nlohmann::json& json) { return game::LeaderboardEntry::fromJson(json); });
        return true;
    }();
    (void)registered;
    fuzz::writeInput("quibly.game.data.Leaderboard.store", data, size);
    platform::KeyValueStore store("quibly.game.data.Leaderboard", fuzz::workFolder());
    (void)store.open();
    // Counted before the save, as the measure for the second store.
    int entries = entriesOf(store);
    store.save();
    platform::KeyValueStore again("quibly.game.data.Leaderboard", fuzz::workFolder());
    // Whatever the first store made of the damaged bytes, the file it saved must open without a
    // reported problem and yield as many entries.
    if (again.open() || entriesOf(again) != entries)
        std::abort();
    return 0;
}

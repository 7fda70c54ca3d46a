#pragma once

#include "platform/runtime/Bytes.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The local copy of every saved game: "savegames/" + data name + ".saveGame" in the
// storage directory, holding exactly the saved game's bytes. It is what a guest, an
// offline device or a failing service works with. Part of the game services bridge.
//
// Names also come from the service's listings, which another device made: a name that
// is not a plain file name (isSafeFileName) never becomes a path; reading it gives none
// and writing it is refused with a warning.
//
// Reads and writes are asynchronous (IO) and always complete; failures are logged as
// warnings. The lookups and deletions are synchronous: the folder is small.
// Loop thread only.

namespace game {

class SavedGameCache {
public:
    SavedGameCache() = delete;

    static constexpr const char* EXTENSION = "saveGame";

    static std::filesystem::path folder();
    // None for a name that must not become a path.
    static std::optional<std::filesystem::path> fileOf(const std::string& name);

    // Then onDone, whether the write succeeded or not.
    static void write(const std::string& name, platform::Bytes data, std::function<void()> onDone);
    // None without a file (silently) or when it cannot be read (with a warning).
    static void read(const std::string& name, std::function<void(std::optional<nlohmann::json>)> onDone);

    // The data names of every cache file, of all players and albums.
    static std::vector<std::string> cachedNames();
    static bool hasCachedData(const std::string& prefix);
    // Deletes every cache file whose name begins with prefix; a failure is logged and
    // the others are still tried.
    static void deleteCache(const std::string& prefix);

private:
    // The cache files (regular files with the extension), sorted.
    static std::vector<std::filesystem::path> files();
};

} // namespace game

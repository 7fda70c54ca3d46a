#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A player's profile in a folder of game services: "profile.json", {"alias": text,
// "friends": [player IDs]}. The player's devices and tools write it, so whatever is not
// well formed reads as absent: the alias falls back to the player ID, friends that are
// no texts are left out.
//
// A value; reading and writing are blocking (the service calls them on its worker,
// under the player's lock).

namespace platform {

struct FolderProfile {
    std::string alias;
    std::vector<std::string> friends;

    // The profile of playerID in file, or the player ID as alias without friends when
    // the file is absent or damaged.
    static FolderProfile read(const std::filesystem::path& file, const std::string& playerID);
    // Replaces the file atomically; throws FileError.
    void write(const std::filesystem::path& file) const;
};

} // namespace platform

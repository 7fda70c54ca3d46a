// A player's profile in the folder of game services, written by the player's devices
// and by tools: read, and written again under a new alias.

#include "FuzzInput.h"

#include "platform/services/FolderProfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::filesystem::path file = fuzz::writeInput("players/p1/profile.json", data, size);
    platform::FolderProfile profile = platform::FolderProfile::read(file, "p1");
    profile.alias = "Anna";
    profile.write(file);
    if (platform::FolderProfile::read(file, "p1").friends != profile.friends)
        std::abort();
    return 0;
}

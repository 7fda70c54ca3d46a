/*
 * Loads and stores a player's alias and friend list as a small JSON object. Reading starts from a
 * default profile and overwrites only what the file holds in the right type.
 */
#include "platform/services/FolderProfile.h"

#include "platform/fs/FileSystem.h"
#include "platform/runtime/JsonInput.h"

#include <nlohmann/json.hpp>

namespace platform {

FolderProfile FolderProfile::read(const std::filesystem::path& file, const std::string& playerID)
{
    // Every early return below hands out this default, with the ID as alias.
    FolderProfile profile{playerID, {}};
    if (!FileSystem::exists(file))
        return profile;
    std::optional<nlohmann::json> parsed = JsonInput::tryParse(FileSystem::readFile(file));
    if (!parsed || !parsed->is_object())
        return profile;
    const nlohmann::json& json = *parsed;
    if (json.contains("alias") && json["alias"].is_string())
        profile.alias = json["alias"].get<std::string>();
    if (json.contains("friends") && json["friends"].is_array()) {
        for (const nlohmann::json& id : json["friends"])
            if (id.is_string())
                profile.friends.push_back(id.get<std::string>());
    }
    return profile;
}

void FolderProfile::write(const std::filesystem::path& file) const
{
    // Only these two keys are written, so others in the old file are lost. An alias that fell back
    // to the ID is stored like a chosen one.
    nlohmann::json json = {{"alias", alias}, {"friends", friends}};
    FileSystem::writeTextFileAtomic(file, json.dump(1, '\t'));
}

} // namespace platform

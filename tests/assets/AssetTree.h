#pragma once

#include "platform/fs/FileSystem.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

// The shipped asset folder of the source tree and its catalog (assets/catalog.json),
// the list of every texture, sound, particle system, font and text ID the game asks
// for. The asset tests check the files against it; the game's asset loader is checked
// against the same list.

namespace assets_test {

inline std::filesystem::path assetsDir() { return std::filesystem::path(QUIBLY_SOURCE_DIR) / "assets"; }

inline const nlohmann::json& catalog()
{
    static const nlohmann::json parsed =
        nlohmann::json::parse(platform::FileSystem::readTextFile(assetsDir() / "catalog.json"));
    return parsed;
}

inline nlohmann::json readJson(const std::filesystem::path& path)
{
    return nlohmann::json::parse(platform::FileSystem::readTextFile(path));
}

} // namespace assets_test

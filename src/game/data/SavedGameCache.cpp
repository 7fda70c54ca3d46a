/*
 * Stores saved games as one file per name and finds them again by listing the folder. Reading and
 * writing both get their path from fileOf, which is where a name is checked before it touches the
 * disk. The bytes are written as given and are expanded to JSON only on reading. Lookups and
 * deletions share one listing and keep no index in memory, so they reflect the folder as it is at
 * that moment.
 */
#include "game/data/SavedGameCache.h"

#include "game/base/Helpers.h"
#include "game/base/IO.h"
#include "game/data/SavedGameData.h"
#include "platform/fs/Directories.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/SafeFileName.h"

namespace game {

namespace fs = std::filesystem;
using platform::FileSystem;

fs::path SavedGameCache::folder()
{
    return platform::Directories::applicationStorage() / "savegames";
}

std::optional<fs::path> SavedGameCache::fileOf(const std::string& name)
{
    if (!platform::isSafeFileName(name))
        return std::nullopt;
    return folder() / (name + "." + EXTENSION);
}

void SavedGameCache::write(const std::string& name, platform::Bytes data, std::function<void()> onDone)
{
    auto file = fileOf(name);
    if (!file) {
        // A refused name calls onDone before write returns, so callers must be ready for that.
        Helpers::logWarning("Error writing cache file " + name + ": not a valid file name");
        onDone();
        return;
    }
    IO::writeBytesToFileAsync(*file, std::move(data), onDone, [name, onDone](const std::string& message) {
        Helpers::logWarning("Error writing cache file " + name + ": " + message);
        onDone();
    });
}

void SavedGameCache::read(const std::string& name, std::function<void(std::optional<nlohmann::json>)> onDone)
{
    auto file = fileOf(name);
    // A missing file is an ordinary case and is answered at once, without a warning.
    if (!file || !FileSystem::exists(*file)) {
        onDone(std::nullopt);
        return;
    }
    // Used both for a failed read and for bytes that cannot be expanded, so each path ends in
    // exactly one onDone.
    auto fail = [onDone](const std::string& message) {
        Helpers::logWarning("Error reading cache file: " + message);
        onDone(std::nullopt);
    };
    IO::readBytesFromFileAsync(
        *file,
        [onDone, fail](platform::Bytes data) {
            SavedGameData::Expanded expanded = SavedGameData::expand(data);
            if (expanded.failure == SavedGameData::Expanded::Failure::Uncompress)
                return fail("Could not uncompress data: " + expanded.reason);
            if (expanded.failure == SavedGameData::Expanded::Failure::Parse)
                return fail("Could not parse JSON: " + expanded.reason);
            // With neither failure set, expand has filled the object.
            onDone(std::move(expanded.object));
        },
        fail);
}

std::vector<fs::path> SavedGameCache::files()
{
    std::vector<fs::path> out;
    // The folder may not exist yet; that counts as an empty cache.
    if (!FileSystem::isDirectory(folder()))
        return out;
    try {
        for (const std::string& name : FileSystem::list(folder())) {
            fs::path file = folder() / name;
            std::error_code error;
            // extension() includes the dot, so one is put before EXTENSION. The error_code form of
            // is_directory does not throw; if the check fails it gives false and the file is kept
            // in the list.
            if (file.extension() == std::string(".") + EXTENSION && !fs::is_directory(file, error))
                out.push_back(file);
        }
    } catch (const platform::FileError& error) {
        Helpers::logWarning("Error listing cache files: " + std::string(error.what()));
    }
    return out;
}

std::vector<std::string> SavedGameCache::cachedNames()
{
    std::vector<std::string> names;
    for (const fs::path& file : files())
        names.push_back(file.stem().string());
    return names;
}

bool SavedGameCache::hasCachedData(const std::string& prefix)
{
    // This is a plain text comparison: "ab" also matches "abc.saveGame", and an empty prefix
    // matches any cache file.
    for (const fs::path& file : files())
        if (file.filename().string().starts_with(prefix))
            return true;
    return false;
}

void SavedGameCache::deleteCache(const std::string& prefix)
{
    // files() returns a finished list, so removing files does not disturb the loop.
    for (const fs::path& file : files()) {
        if (!file.filename().string().starts_with(prefix))
            continue;
        try {
            FileSystem::remove(file);
        } catch (const platform::FileError& error) {
            Helpers::logInfo("Error deleting cache file {0}: {1}", file.string(), error.what());
        }
    }
}

} // namespace game

/*
 * Keeps a tree of values in memory and moves it between root_ and one JSON file. open() fills
 * root_ once, root() opens on demand and hands out the live object, and save() writes all of it.
 * Changes made through root() reach the disk only with save().
 */
#include "platform/services/KeyValueStore.h"

#include "platform/fs/FileSystem.h"
#include "platform/runtime/JsonInput.h"

#include <cassert>

namespace platform {

namespace {

bool isSafeName(const std::string& name)
{
    // Refusing a leading dot rules out "." and ".."; the character list below rules out path
    // separators, so the file stays directly in the directory.
    if (name.empty() || name[0] == '.')
        return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

KeyValueStore::KeyValueStore(std::string name, std::filesystem::path directory)
    : name_(std::move(name)), directory_(std::move(directory))
{
    assert(isSafeName(name_) && "KeyValueStore: the name must be letters, digits, '.', '-' and '_'");
    // Still needed where NDEBUG removes the assert.
    if (!isSafeName(name_))
        name_ = "store";
}

std::filesystem::path KeyValueStore::filePath() const
{
    return directory_ / (name_ + ".store");
}

std::optional<std::string> KeyValueStore::open()
{
    if (open_)
        return std::nullopt;
    // Set before reading, so a failed read is not repeated: its message is returned once, and is
    // lost if root() made that first call.
    open_ = true;
    std::filesystem::path path = filePath();
    if (!FileSystem::exists(path))
        return std::nullopt;

    // An empty reason means success; root_ is assigned only on that path and otherwise stays
    // empty.
    std::string reason;
    try {
        std::optional<nlohmann::json> stored = JsonInput::tryParse(FileSystem::readFile(path));
        StoreValue value = stored ? StoreValue::fromStored(*stored) : StoreValue();
        if (!stored)
            reason = "the file is not JSON";
        else if (!value.object())
            reason = "the file holds no object of keys";
        else
            root_ = std::move(*value.object());
    } catch (const std::exception& error) {
        reason = error.what();
    }
    if (reason.empty())
        return std::nullopt;
    return "Could not read the store " + name_ + " (" + path.string() + "): " + reason;
}

StoreValue::Object& KeyValueStore::root()
{
    open();
    return root_;
}

void KeyValueStore::save() const
{
    // Without this check, a save before the first open would replace the stored file with an empty
    // root_.
    if (!open_)
        return;
    // Texts that are not valid UTF-8 (a name cut inside a character) are mended rather
    // than failing the whole store.
    std::string text = StoreValue(root_).toStored().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    FileSystem::writeTextFileAtomic(filePath(), text);
}

} // namespace platform

#pragma once

#include "platform/services/StoreValue.h"

#include <filesystem>
#include <optional>
#include <string>

// A persistent local key-value store for typed objects: a root object of keys to values
// (see StoreValue), kept in memory and written as one file per store in a directory
// (normally the application storage directory), "<name>.store", replaced atomically so
// a crash never leaves half a store.
//
// The store is read on first use and starts empty when its file is absent. A file that
// cannot be read (damaged, not JSON, not an object) is reported by open() with a
// message for the caller to log; the store then starts empty and the next save replaces
// the file. Register the typed objects' types (StoreValue::registerType) before the
// first open.
//
// Synchronous file I/O on the loop thread: stores are small.

namespace platform {

class KeyValueStore {
public:
    // The name ("quibly.game.data.Leaderboard") is made of letters, digits, ".", "-" and
    // "_": it is also the file name.
    KeyValueStore(std::string name, std::filesystem::path directory);

    const std::string& name() const { return name_; }
    std::filesystem::path filePath() const;

    // Reads the file the first time it is called, then does nothing. Returns the reason
    // when the file existed but could not be read.
    std::optional<std::string> open();
    bool isOpen() const { return open_; }

    // Opens the store if needed (call open() first to hear whether the file was readable).
    StoreValue::Object& root();

    // Writes the whole store; does nothing when it was never opened. Throws FileError.
    void save() const;

private:
    std::string name_;
    std::filesystem::path directory_;
    bool open_ = false;
    StoreValue::Object root_;
};

} // namespace platform

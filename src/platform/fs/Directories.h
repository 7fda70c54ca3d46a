#pragma once

#include <filesystem>

// Where the program keeps its files. Everything the device gives the game lies below
// one device root, so tests and several simulated devices on one machine never share
// a file:
//   storage    ROOT/storage   settings, saved-game cache, leaderboards (kept)
//   cache      ROOT/cache     the platform's cache directory (the system may clear it);
//   gameCache  ROOT/cache/com.orvane.quibly.go   the game's own cache folder
//   temporary  ROOT/tmp       downloads in flight
// Without a device root (no --data-dir) the user's XDG directories serve:
// $XDG_DATA_HOME/quibly for storage, $XDG_CACHE_HOME/quibly for the cache and its
// "tmp" folder for temporary files.
//
// The application directory holds what the build installed: assets/ and config/. It
// is the source tree unless set otherwise.
//
// Class-level; set up once at start-up on the loop thread, read from any thread after.
// The writers create the folders they need; checkWritable makes sure up front that
// they can (a program that cannot keep its data says so before it starts).

namespace platform {

class Directories {
public:
    using Path = std::filesystem::path;

    static void useDeviceRoot(const Path& root);
    static void useUserDirectories();
    static void setApplicationDirectory(const Path& directory);

    static Path applicationStorage();
    static Path cache();
    static Path gameCache();
    static Path temporary();
    static Path application();

    // Creates the storage, cache and temporary folders and writes into each; throws
    // FileError naming the first folder that cannot be created or written.
    static void checkWritable();

    // The user's directories and the built-in application directory.
    static void reset();
};

} // namespace platform

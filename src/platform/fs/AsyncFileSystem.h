#pragma once

#include "platform/fs/FileSystem.h"

#include <functional>

// Whole-file operations that keep the loop free while the disk works: each runs on one
// shared worker thread, in the order asked, and its completion or error is posted to
// the main run loop (RunLoop::main() at the time of the call). While an operation is in
// flight it holds an I/O token, so a virtual-time loop waits for it instead of moving
// on. Semantics are those of FileSystem: writes replace files atomically, directories
// on the way are created.
//
// Call from the loop thread. Callbacks may be empty; they run on the loop thread, never
// inside the call. A caller that may go away first guards its callbacks with a Lifetime.

namespace platform {

class AsyncFileSystem {
public:
    using Path = FileSystem::Path;
    using ErrorCallback = std::function<void(const FileError& error)>;

    static void readFile(const Path& path, std::function<void(Bytes data)> onComplete, ErrorCallback onError);
    static void writeFileAtomic(const Path& path, Bytes data, std::function<void()> onComplete, ErrorCallback onError);
    static void move(const Path& from, const Path& to, FileSystem::Overwrite overwrite, std::function<void()> onComplete,
                     ErrorCallback onError);
    static void remove(const Path& path, std::function<void()> onComplete, ErrorCallback onError);
};

} // namespace platform

#pragma once

#include "platform/fs/FileSystem.h"
#include "platform/runtime/RunLoop.h"

#include <cerrno>
#include <exception>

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

    // Runs a compound file job on the same worker, in the same order as the operations
    // above: several files read and written under one lock, for example. work() runs
    // on the worker and must touch nothing of the game; what it returns reaches
    // onComplete on the loop. A FileError (or any other exception) it throws reaches
    // onError.
    template <typename Result>
    static void run(std::function<Result()> work, std::function<void(Result)> onComplete, ErrorCallback onError);

private:
    // Queues job() on the worker with an I/O token held; job reports through the token.
    static void schedule(std::function<void(const RunLoop::IoToken& token)> job);
    static void postError(const RunLoop::IoToken& token, const FileError& error, ErrorCallback onError);
};

template <typename Result>
void AsyncFileSystem::run(std::function<Result()> work, std::function<void(Result)> onComplete, ErrorCallback onError)
{
    schedule([work = std::move(work), onComplete = std::move(onComplete),
              onError = std::move(onError)](const RunLoop::IoToken& token) mutable {
        try {
            auto result = work();
            token.post([token, result = std::move(result), onComplete = std::move(onComplete)]() mutable {
                if (onComplete)
                    onComplete(std::move(result));
            });
        } catch (const FileError& error) {
            postError(token, error, std::move(onError));
        } catch (const std::exception& error) {
            // std::filesystem, JSON and allocation failures: still the world's, still reported.
            postError(token, FileError(error.what(), EIO), std::move(onError));
        }
    });
}

} // namespace platform

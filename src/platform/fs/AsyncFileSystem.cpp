/*
 * Runs FileSystem calls on one worker thread and posts the outcome to the main loop. Each
 * operation wraps its call in a job for run(), which goes through schedule() and reports a result
 * or, by postError, an error.
 */
#include "platform/fs/AsyncFileSystem.h"

#include "platform/runtime/WorkerThread.h"

namespace platform {

namespace {

WorkerThread& worker()
{
    static WorkerThread thread;
    return thread;
}

// Operations without a result complete with this, so one run() serves all.
struct Done {};

std::function<void(Done)> ignoringDone(std::function<void()> onComplete)
{
    // An empty callback stays empty, so run() can still test for it; a wrapper around it would
    // look callable and throw when called.
    if (!onComplete)
        return {};
    return [onComplete = std::move(onComplete)](Done) { onComplete(); };
}

} // namespace

void AsyncFileSystem::schedule(std::function<void(const RunLoop::IoToken& token)> job)
{
    // The token is taken before the job is queued, leaving no moment when the loop sees no I/O
    // pending.
    auto token = RunLoop::main().beginIo();
    worker().run([token, job = std::move(job)] { job(token); });
}

void AsyncFileSystem::postError(const RunLoop::IoToken& token, const FileError& error, ErrorCallback onError)
{
    // The posted callback holds the token too, so the operation counts as in flight until onError
    // has returned.
    token.post([token, error, onError = std::move(onError)] {
        if (onError)
            onError(error);
    });
}

void AsyncFileSystem::readFile(const Path& path, std::function<void(Bytes)> onComplete, ErrorCallback onError)
{
    run<Bytes>([path] { return FileSystem::readFile(path); }, std::move(onComplete), std::move(onError));
}

void AsyncFileSystem::writeFileAtomic(const Path& path, Bytes data, std::function<void()> onComplete, ErrorCallback onError)
{
    // Path and data are captured by value, since the job outlives this call.
    run<Done>(
        [path, data = std::move(data)] {
            FileSystem::writeFileAtomic(path, data);
            return Done{};
        },
        ignoringDone(std::move(onComplete)), std::move(onError));
}

void AsyncFileSystem::move(const Path& from, const Path& to, FileSystem::Overwrite overwrite, std::function<void()> onComplete,
                           ErrorCallback onError)
{
    run<Done>(
        [from, to, overwrite] {
            FileSystem::move(from, to, overwrite);
            return Done{};
        },
        ignoringDone(std::move(onComplete)), std::move(onError));
}

void AsyncFileSystem::remove(const Path& path, std::function<void()> onComplete, ErrorCallback onError)
{
    run<Done>(
        [path] {
            FileSystem::remove(path);
            return Done{};
        },
        ignoringDone(std::move(onComplete)), std::move(onError));
}

} // namespace platform

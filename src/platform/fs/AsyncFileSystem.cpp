#include "platform/fs/AsyncFileSystem.h"

#include "platform/runtime/RunLoop.h"
#include "platform/runtime/WorkerThread.h"

#include <cerrno>
#include <exception>

namespace platform {

namespace {

WorkerThread& worker()
{
    static WorkerThread thread;
    return thread;
}

void postError(const RunLoop::IoToken& token, const FileError& error, AsyncFileSystem::ErrorCallback onError)
{
    token.post([token, error, onError = std::move(onError)] {
        if (onError)
            onError(error);
    });
}

// Runs work() on the worker and posts its outcome: onComplete(result) or onError.
template <typename Work, typename Complete>
void runJob(Work work, Complete onComplete, AsyncFileSystem::ErrorCallback onError)
{
    auto token = RunLoop::main().beginIo();
    worker().run([token, work = std::move(work), onComplete = std::move(onComplete), onError = std::move(onError)]() mutable {
        try {
            auto result = work();
            token.post([token, result = std::move(result), onComplete = std::move(onComplete)]() mutable {
                if (onComplete)
                    onComplete(std::move(result));
            });
        } catch (const FileError& error) {
            postError(token, error, std::move(onError));
        } catch (const std::exception& error) {
            // std::filesystem and allocation failures: still the world's, still reported.
            postError(token, FileError(error.what(), EIO), std::move(onError));
        }
    });
}

// Operations without a result complete with this, so one runJob serves all.
struct Done {};

std::function<void(Done)> ignoringDone(std::function<void()> onComplete)
{
    if (!onComplete)
        return {};
    return [onComplete = std::move(onComplete)](Done) { onComplete(); };
}

} // namespace

void AsyncFileSystem::readFile(const Path& path, std::function<void(Bytes)> onComplete, ErrorCallback onError)
{
    runJob([path] { return FileSystem::readFile(path); }, std::move(onComplete), std::move(onError));
}

void AsyncFileSystem::writeFileAtomic(const Path& path, Bytes data, std::function<void()> onComplete, ErrorCallback onError)
{
    runJob(
        [path, data = std::move(data)] {
            FileSystem::writeFileAtomic(path, data);
            return Done{};
        },
        ignoringDone(std::move(onComplete)), std::move(onError));
}

void AsyncFileSystem::move(const Path& from, const Path& to, FileSystem::Overwrite overwrite, std::function<void()> onComplete,
                           ErrorCallback onError)
{
    runJob(
        [from, to, overwrite] {
            FileSystem::move(from, to, overwrite);
            return Done{};
        },
        ignoringDone(std::move(onComplete)), std::move(onError));
}

void AsyncFileSystem::remove(const Path& path, std::function<void()> onComplete, ErrorCallback onError)
{
    runJob(
        [path] {
            FileSystem::remove(path);
            return Done{};
        },
        ignoringDone(std::move(onComplete)), std::move(onError));
}

} // namespace platform

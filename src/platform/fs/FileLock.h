#pragma once

#include <filesystem>

// An advisory lock (flock) on a lock file, held while the object lives. Processes that
// share a folder (several devices syncing one game-services folder, or several devices
// simulated on one machine) take it around a read-modify-write of the files it guards,
// so two writers never interleave. The lock file is created when missing and stays;
// it guards other files and holds nothing itself.
//
// flock belongs to the open file, so two FileLocks on one path conflict also within one
// process. Blocking: take it on a worker thread, never on the loop thread. The
// constructor throws FileError when the lock file cannot be opened or locked.

namespace platform {

class FileLock {
public:
    enum class Mode { Shared, Exclusive };

    FileLock(const std::filesystem::path& lockFile, Mode mode);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

} // namespace platform

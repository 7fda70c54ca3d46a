/*
 * Takes a flock in the constructor, waiting as long as needed, and gives it up when the destructor
 * closes the descriptor.
 */
#include "platform/fs/FileLock.h"

#include "platform/fs/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

FileLock::FileLock(const std::filesystem::path& lockFile, Mode mode)
{
    // A bare file name has no parent path, and there is no folder to create.
    if (lockFile.has_parent_path())
        FileSystem::createDirectories(lockFile.parent_path());
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0)
        throw FileError("Cannot open lock file " + lockFile.string() + ": " + std::strerror(errno), errno);
    int operation = mode == Mode::Shared ? LOCK_SH : LOCK_EX;
    // A signal can interrupt the wait; that is no failure, so the lock is asked for again.
    while (::flock(fd_, operation) != 0) {
        if (errno == EINTR)
            continue;
        int code = errno;
        ::close(fd_);
        throw FileError("Cannot lock " + lockFile.string() + ": " + std::strerror(code), code);
    }
}

FileLock::~FileLock()
{
    ::close(fd_);  // releases the lock
}

} // namespace platform

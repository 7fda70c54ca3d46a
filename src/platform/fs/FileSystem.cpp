/*
 * Wraps POSIX calls and std::filesystem so that failures arrive as FileError with a message and a
 * code. Writes and moves across file systems build a temporary sibling first and rename it over
 * the destination, so readers of that name do not see a half-written file. Both remove the
 * temporary when a step fails.
 */
#include "platform/fs/FileSystem.h"

#include "platform/fs/TemporaryFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

// The code is a parameter because some callers must close or unlink first, which can change errno.
[[noreturn]] void fail(const std::string& what, const fs::path& path, int code)
{
    throw FileError(what + " " + path.string() + ": " + std::strerror(code), code);
}

[[noreturn]] void fail(const std::string& what, const fs::path& path, const std::error_code& error)
{
    throw FileError(what + " " + path.string() + ": " + error.message(), error.value());
}

} // namespace

bool FileSystem::exists(const Path& path)
{
    // The error_code overload does not throw: a path that cannot be examined counts as absent.
    std::error_code error;
    return fs::exists(path, error);
}

bool FileSystem::isDirectory(const Path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

Bytes FileSystem::readFile(const Path& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail("Cannot open", path, errno);
    Bytes data;
    std::uint8_t chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            // Interrupted before any byte was read, so the same read is repeated.
            if (errno == EINTR)
                continue;
            int code = errno;
            ::close(fd);
            fail("Cannot read", path, code);
        }
        if (n == 0)
            break;
        data.insert(data.end(), chunk, chunk + n);
    }
    ::close(fd);
    return data;
}

std::string FileSystem::readTextFile(const Path& path)
{
    return toText(readFile(path));
}

void FileSystem::writeFileAtomic(const Path& path, const Bytes& data)
{
    if (path.has_parent_path())
        createDirectories(path.parent_path());
    // A sibling lies in the destination's folder, which keeps the final rename within one file
    // system.
    fs::path temp = TemporaryFiles::siblingOf(path);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        fail("Cannot create", temp, errno);
    const std::uint8_t* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        // write may take fewer bytes than asked: if 4 of 10 are accepted, p advances by 4 and the
        // loop goes on with 6.
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so it is reported as a full disk instead of
            // looping forever.
            int code = n < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlink(temp.c_str());
            fail("Cannot write", path, code);
        }
        p += n;
        left -= std::size_t(n);
    }
    // Flushed before the rename, so the final name is not given to data still waiting to reach the
    // disk.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int code = errno;
        ::unlink(temp.c_str());
        fail("Cannot write", path, code);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int code = errno;
        ::unlink(temp.c_str());
        fail("Cannot replace", path, code);
    }
}

void FileSystem::writeTextFileAtomic(const Path& path, const std::string& text)
{
    writeFileAtomic(path, toBytes(text));
}

void FileSystem::move(const Path& from, const Path& to, Overwrite overwrite)
{
    std::error_code error;
    // symlink_status looks at a link itself, so a dangling link counts as existing and can be
    // moved.
    if (!fs::exists(fs::symlink_status(from, error)))
        fail("Cannot move", from, ENOENT);
    if (overwrite == Overwrite::No && fs::exists(fs::symlink_status(to, error)))
        fail("Cannot move " + from.string() + " to", to, EEXIST);
    if (to.has_parent_path())
        createDirectories(to.parent_path());
    fs::rename(from, to, error);
    if (!error)
        return;
    // Only a cross-device failure goes on to the copy; other errors are final.
    if (error != std::errc::cross_device_link)
        fail("Cannot move " + from.string() + " to", to, error);
    // Another file system: copy next to the destination, rename into place, delete.
    fs::path temp = TemporaryFiles::siblingOf(to);
    fs::copy(from, temp, fs::copy_options::recursive, error);
    // Reuses error, so the check below covers both the copy and the rename.
    if (!error)
        fs::rename(temp, to, error);
    if (error) {
        fs::remove_all(temp);
        fail("Cannot move " + from.string() + " to", to, error);
    }
    // The destination is complete by now, so a failure to delete the source is not reported.
    fs::remove_all(from, error);
}

void FileSystem::remove(const Path& path)
{
    std::error_code error;
    fs::remove(path, error);
    // A missing file counts as deleted. A directory goes only if it is empty; removeAll takes its
    // contents too.
    if (error && error != std::errc::no_such_file_or_directory)
        fail("Cannot delete", path, error);
}

void FileSystem::removeAll(const Path& path)
{
    std::error_code error;
    fs::remove_all(path, error);
    if (error && error != std::errc::no_such_file_or_directory)
        fail("Cannot delete", path, error);
}

void FileSystem::createDirectories(const Path& path)
{
    std::error_code error;
    fs::create_directories(path, error);
    // Directories that exist already are no error.
    if (error)
        fail("Cannot create directory", path, error);
}

std::vector<std::string> FileSystem::list(const Path& directory)
{
    std::error_code error;
    std::vector<std::string> names;
    // Lists one level, folders included. An error when opening or advancing ends the loop and is
    // thrown below, so no partial list is returned.
    for (auto it = fs::directory_iterator(directory, error); !error && it != fs::directory_iterator(); it.increment(error))
        names.push_back(it->path().filename().string());
    if (error)
        fail("Cannot list", directory, error);
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace platform

#pragma once

#include "platform/runtime/Bytes.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// Synchronous whole-file operations on the device's file system. Every failure throws
// FileError with a message that names the path and the system's reason, and the
// system's error number as its code.
//
// Writes that replace a file go to a temporary file in the same directory, are flushed
// and then renamed into place: a crash or a full disk never leaves a half-written
// settings file, record or store, only the old one or the new one. Directories on the
// way are created.

namespace platform {

class FileError : public std::runtime_error {
public:
    FileError(const std::string& message, int code) : std::runtime_error(message), code_(code) {}
    // The errno value of the failed call.
    int code() const { return code_; }

private:
    int code_;
};

class FileSystem {
public:
    using Path = std::filesystem::path;

    static bool exists(const Path& path);
    static bool isDirectory(const Path& path);

    static Bytes readFile(const Path& path);
    static std::string readTextFile(const Path& path);

    static void writeFileAtomic(const Path& path, const Bytes& data);
    static void writeTextFileAtomic(const Path& path, const std::string& text);

    // Moves a file or folder. Without overwrite, an existing destination is an error and
    // stays as it is. Works across file systems (copy, then delete).
    enum class Overwrite { No, Yes };
    static void move(const Path& from, const Path& to, Overwrite overwrite);

    // Removing what does not exist is not an error.
    static void remove(const Path& path);
    static void removeAll(const Path& path);

    static void createDirectories(const Path& path);
    // Names of the entries of a folder, sorted.
    static std::vector<std::string> list(const Path& directory);
};

} // namespace platform

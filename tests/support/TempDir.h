#pragma once

#include <filesystem>
#include <string>

// A fresh directory below the system's temporary directory, removed with everything in
// it when the object goes. Tests use it as a device root or a server folder.

namespace testsupport {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "quibly-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

} // namespace testsupport

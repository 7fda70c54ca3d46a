/*
 * Picks a random directory name until one is newly created, and deletes the tree on destruction.
 */
#include "support/TempDir.h"

#include <random>
#include <system_error>

namespace testsupport {

TempDir::TempDir(const std::string& prefix)
{
    std::random_device device;
    for (;;) {
        path_ = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(device()));
        std::error_code error;
        // False for a name already taken, so two objects never share a directory.
        if (std::filesystem::create_directory(path_, error))
            return;
    }
}

TempDir::~TempDir()
{
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

} // namespace testsupport

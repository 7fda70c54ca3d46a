#pragma once

#include <filesystem>
#include <functional>
#include <string>

// Folders that cost seconds to make (albums built by the album tool) made once per build
// of a test binary and shared by all its processes: CTest runs each test case in a
// process of its own, so a fixture made once per process is made once per case.
//
// The first process that asks for a key makes the folder, under a lock in the build
// tree's test-cache/, while the others wait for it; later ones take it as it is. A
// folder is made anew when the test binary changes (its name, size and time stand for
// everything linked into it that a folder may depend on), and the folders of earlier
// builds of that binary go then. Callers must not change a folder they get: they copy
// it to change it.
//
// Blocking (file lock, the build itself); test set-up only, any thread.

namespace testsupport {

class BuildCache {
public:
    using Make = std::function<void(const std::filesystem::path& folder)>;

    BuildCache() = delete;

    // The folder of key, made by make (into an empty folder) if this build of the
    // binary has none yet. make may ask for other keys.
    static const std::filesystem::path& folder(const std::string& key, const Make& make);
};

} // namespace testsupport

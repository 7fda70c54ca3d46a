#include "support/BuildCache.h"

#include "platform/fs/FileLock.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace testsupport {

namespace {

struct Binary {
    std::string name;
    std::string stamp;  // name, size and modification time
};

Binary runningBinary()
{
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    auto time = std::uint64_t(std::filesystem::last_write_time(self).time_since_epoch().count());
    std::string name = self.filename().string();
    return {name, name + "-" + std::to_string(std::filesystem::file_size(self)) + "-" + std::to_string(time)};
}

} // namespace

const std::filesystem::path& BuildCache::folder(const std::string& key, const Make& make)
{
    // Recursive: a folder's make may ask for another folder (an album's sources).
    static std::recursive_mutex mutex;
    static std::map<std::string, std::filesystem::path> folders;
    std::lock_guard lock(mutex);
    if (auto found = folders.find(key); found != folders.end())
        return found->second;

    const std::filesystem::path cache = QUIBLY_TEST_CACHE_DIR;
    const Binary binary = runningBinary();
    const std::string prefix = key + "-" + binary.name;
    const std::filesystem::path made = cache / (key + "-" + binary.stamp);
    std::filesystem::create_directories(cache);
    platform::FileLock guard(cache / (prefix + ".lock"), platform::FileLock::Mode::Exclusive);
    if (!std::filesystem::exists(made)) {
        // Earlier builds' folders, and one a process left halfway when it died.
        for (const auto& entry : std::filesystem::directory_iterator(cache))
            if (entry.is_directory() && entry.path().filename().string().starts_with(prefix))
                std::filesystem::remove_all(entry.path());
        // Made aside and moved into place, so a folder made halfway is never taken.
        const std::filesystem::path partial = cache / (made.filename().string() + ".partial");
        std::filesystem::create_directories(partial);
        make(partial);
        std::filesystem::rename(partial, made);
    }
    return folders[key] = made;
}

} // namespace testsupport

/*
 * Builds temporary file names that carry the number of the process making them, and reads that
 * number back so that a sweep can tell leftovers from files still being written. The two name
 * builders and writerOf share the mark and prefix constants, but the layout after them is spelled
 * out on both sides and has to be changed together. sweep walks the folders and deletes a file
 * when writerOf recognises its name and isStale then gives it up.
 */
#include "platform/fs/TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSiblingMark = ".tmp-";
constexpr std::string_view kDownloadPrefix = "download-";

bool allDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A number of up to nine digits: a process number, never past the int range.
std::optional<long> processNumber(std::string_view digits)
{
    // The length is checked before stol runs, so an overlong run of digits gives no value instead
    // of an out_of_range exception.
    if (!allDigits(digits) || digits.size() > 9)
        return std::nullopt;
    return std::stol(std::string(digits));
}

bool processIsGone(long pid)
{
    // Signal 0 delivers nothing and just tests for the process. Other errors count as alive: EPERM
    // means it exists but belongs to another user.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

bool isStale(const fs::directory_entry& entry, long pid)
{
    if (pid == long(::getpid()))
        return false;
    // Zero is settled before kill sees it, because kill(0, 0) addresses the caller's own process
    // group.
    if (pid <= 0 || processIsGone(pid))
        return true;
    std::error_code error;
    fs::file_time_type changed = entry.last_write_time(error);
    // A file whose time cannot be read is kept.
    return !error && fs::file_time_type::clock::now() - changed > TemporaryFiles::STALE_AFTER;
}

} // namespace

fs::path TemporaryFiles::siblingOf(const fs::path& target)
{
    // Keeps two writes of the same target apart when they run at once in this process.
    static std::atomic<unsigned> counter{0};
    std::string name = ".";  // built by appending: g++ 12 warns falsely on "." + string
    name += target.filename().string();
    name += std::string(kSiblingMark) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return target.parent_path() / name;
}

std::string TemporaryFiles::downloadTemplate(const fs::path& directory)
{
    return (directory / (std::string(kDownloadPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
}

std::optional<long> TemporaryFiles::writerOf(std::string_view name)
{
    if (name.starts_with(kDownloadPrefix)) {
        // download-PID-XXXXXX: mkstemp's six characters.
        std::string_view rest = name.substr(kDownloadPrefix.size());
        std::size_t dash = rest.find('-');
        if (dash == std::string_view::npos || rest.size() - dash - 1 != 6)
            return std::nullopt;
        return processNumber(rest.substr(0, dash));
    }
    // .NAME.tmp-PID-N
    std::size_t mark = name.rfind(kSiblingMark);
    // A mark below 2 leaves no room for NAME after the dot. In ".a.tmp-12-0" the mark is at 2 and
    // the result is 12.
    if (!name.starts_with('.') || mark == std::string_view::npos || mark < 2)
        return std::nullopt;
    std::string_view rest = name.substr(mark + kSiblingMark.size());
    std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || !allDigits(rest.substr(dash + 1)))
        return std::nullopt;
    return processNumber(rest.substr(0, dash));
}

int TemporaryFiles::sweep(const std::vector<fs::path>& folders)
{
    int removed = 0;
    for (const fs::path& folder : folders) {
        std::error_code error;
        // Symbolic links are not followed: nothing outside the folders is ours.
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
        for (fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
            std::error_code statusError;
            // is_regular_file follows links, so a link to a file needs the second test to be
            // skipped.
            if (!it->is_regular_file(statusError) || it->is_symlink(statusError))
                continue;
            std::optional<long> writer = writerOf(it->path().filename().string());
            if (writer && isStale(*it, *writer) && fs::remove(it->path(), statusError))
                ++removed;
        }
    }
    return removed;
}

} // namespace platform

#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The temporary files of our writers, and how the ones left behind are found. An atomic
// write goes through ".NAME.tmp-PID-N" beside its target, a download through
// "download-PID-XXXXXX" in the temporary directory; both name the process that made
// them. A process that dies mid-write (a crash, a kill, a power cut) leaves its file
// behind for good, so the start-up sweeps: a temporary is stale when the process named
// in it is gone, or when it has not changed for STALE_AFTER (its process number may
// have been taken by another program since, or the folder is shared with another
// machine). Temporaries of this process are never stale: a writer of ours may be at
// work on another thread.
//
// A collection of functions; any thread. sweep does blocking I/O: call it on a worker.

namespace platform {

class TemporaryFiles {
public:
    TemporaryFiles() = delete;

    static constexpr std::chrono::hours STALE_AFTER{1};

    // The temporary of an atomic write of target, unique within and across processes.
    static std::filesystem::path siblingOf(const std::filesystem::path& target);
    // The template of a download's temporary for mkstemp, in directory.
    static std::string downloadTemplate(const std::filesystem::path& directory);
    // The process a temporary of ours names, or none when the name is not one of ours.
    static std::optional<long> writerOf(std::string_view fileName);

    // Removes the stale temporaries of ours below the folders (which need not exist);
    // nothing else is touched. Returns how many were removed.
    static int sweep(const std::vector<std::filesystem::path>& folders);
};

} // namespace platform

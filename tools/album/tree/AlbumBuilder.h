#pragma once

#include "album/tree/AlbumSources.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Builds an album tree from its sources: for every image dimension and texture format,
// the image data files, the thumbnail atlas, the photographers' portraits, the manifest
// (IDs, versions, safe centres, credits) and the status file whose version changes
// whenever the manifest does.
//
// Images are worked on by several threads, an image's edits, files and thumbnails by
// whichever are free; the output does not depend on their number or timing, so the
// same sources give the same bytes.
// The tree is made beside the destination and swapped in when complete: a failed build
// leaves the previous tree as it was.

namespace album {

struct BuildOptions {
    std::vector<int> dimensions{512, 1024, 1536, 2048};
    unsigned jobs = 0;  // 0: one per processor
    std::function<void(const std::string& line)> progress;
};

struct BuildSummary {
    int images = 0;
    int differences = 0;
    int files = 0;
};

class AlbumBuilder {
public:
    // Throws SourceError (sources at fault) or platform::FileError (writing failed).
    static BuildSummary build(const AlbumSources& sources, const std::filesystem::path& out, const BuildOptions& options);

    // For a process that builds albums, before its first build: the build's threads hand
    // pictures of tens of megabytes to each other, and glibc's malloc would give each
    // thread an arena of its own that keeps the most that ever passed through it (a
    // quarter of the build's peak memory). Two arenas serve all threads instead.
    static void shareAllocatorArenas();
};

} // namespace album

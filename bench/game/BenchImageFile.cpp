/*
 * Builds image data files on demand from one picture pair that all dimensions share, and remembers
 * each file's path for the rest of the process.
 */
#include "BenchImageFile.h"

#include "album/tree/ImageFileBuilder.h"
#include "album/tree/ImageSource.h"
#include "album/tree/PicturePair.h"
#include "platform/fs/FileSystem.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace bench {

namespace {
const album::PicturePair& picturePair()
{
    static const album::PicturePair pair = [] {
        // Both pictures name the same photo, so the differences are only marked areas. The level
        // benchmark plays this file with numDiffs 4 and taps differences 0 and 1, so keep the
        // count in step.
        nlohmann::json source = {{"photo", "photos/autumn.jpg"},
                                 {"altered", "photos/autumn.jpg"},
                                 {"differences",
                                  {{{"x", 300}, {"y", 400}, {"width", 120}, {"height", 90}, {"rating", 1}},
                                   {{"x", 900}, {"y", 600}, {"width", 80}, {"height", 140}, {"rating", 2}},
                                   {{"x", 1500}, {"y", 300}, {"width", 100}, {"height", 100}, {"rating", 3}},
                                   {{"x", 1100}, {"y", 250}, {"width", 90}, {"height", 90}, {"rating", 1}}}}};
        std::filesystem::path root = std::filesystem::path(QUIBLY_SOURCE_DIR) / "album";
        return album::PicturePair::make(album::ImageSource::fromJson("autumn", source, root), false);
    }();
    return pair;
}
} // namespace

const std::filesystem::path& benchImageFile(int dimension)
{
    // References into a std::map survive later insertions, so a path returned for 1024 stays valid
    // after 2048 is added.
    static std::map<int, std::filesystem::path> files;
    auto& path = files[dimension];
    // An empty path marks a dimension not yet requested in this process, so a file left by an
    // earlier run is written anew.
    if (path.empty()) {
        path = std::filesystem::temp_directory_path() / ("quibly-bench-image-" + std::to_string(dimension) + ".atf");
        platform::FileSystem::writeFileAtomic(path, album::ImageFileBuilder::build(picturePair(), dimension).bytes);
    }
    return path;
}

} // namespace bench

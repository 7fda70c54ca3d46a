/*
 * Builds small photo albums with the real album builder and copies the finished trees below a
 * server's root. A Spec describes an album; build() writes its sources (shrunken photos, altered
 * copies, credits and album list) and runs the builder on them. builtTree() keeps each result
 * under a key, in memory and in BuildCache, so the slow build is shared while every caller gets a
 * copy of its own. The sample album skips the Spec and is built straight from the project's album
 * folder.
 */
#include "support/album/SmallAlbum.h"

#include "album/tree/AlbumBuilder.h"
#include "album/tree/AlbumSources.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"

#include "support/BuildCache.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>

namespace testsupport {

namespace {

using platform::FileSystem;

// Several photos may name the same file; the ID is what tells them apart.
struct Photo {
    std::string id;
    std::string file;
};

struct Spec {
    std::vector<Photo> standard;
    std::vector<Photo> bonus;
    int halvings = 1;  // how often the photos are halved before the build
    int numDiffs = 3;
    std::vector<int> dimensions{SmallAlbum::kDimension};
};

// The photo at half its size (each pixel the mean of four): enough for pictures of
// dimension 512, and quick to build.
platform::Bitmap halved(const platform::Bitmap& photo)
{
    // Integer division drops the last column or row of an odd size: a 5 x 5 photo gives 2 x 2,
    // read from pixels 0 to 3. The + 2 in the sum below rounds to nearest, so a sum of 10 gives 3.
    platform::Bitmap half(photo.width / 2, photo.height / 2);
    for (int y = 0; y < half.height; ++y)
        for (int x = 0; x < half.width; ++x)
            for (int c = 0; c < 4; ++c)
                half.pixel(x, y)[c] = std::uint8_t((photo.pixel(2 * x, 2 * y)[c] + photo.pixel(2 * x + 1, 2 * y)[c] +
                                                    photo.pixel(2 * x, 2 * y + 1)[c] + photo.pixel(2 * x + 1, 2 * y + 1)[c] + 2) /
                                                   4);
    return half;
}

// The altered copy: solid blocks, left, middle and right of the photo, which the
// differences name with ratings 1, 2 and 3; a fourth one (easy) lies above the middle
// one.
nlohmann::json writeAlteredCopy(const std::filesystem::path& photo, const std::filesystem::path& out, int numDiffs)
{
    platform::Bitmap picture = platform::ImageCodec::decode(FileSystem::readFile(photo));
    nlohmann::json differences = nlohmann::json::array();
    int size = picture.height / 6;
    for (int k = 0; k < numDiffs; ++k) {
        // In a 600 x 600 photo the blocks are 100 wide and start at (60, 200), (240, 300) and
        // (420, 400); the fourth starts at (240, 100), which leaves a gap of 100 above the middle
        // one. The third block fits the width as long as the photo is no taller than 1.8 times its
        // width.
        int x0 = picture.width * (k < 3 ? 1 + 3 * k : 4) / 10, y0 = picture.height * (k < 3 ? 2 + k : 1) / 6;
        for (int y = y0; y < y0 + size; ++y)
            for (int x = x0; x < x0 + size; ++x) {
                std::uint8_t* p = picture.pixel(x, y);
                // Each block gets its own colour. The formulas stay within a byte for k up to 4.
                p[0] = std::uint8_t(60 * k);
                p[1] = 255;
                p[2] = std::uint8_t(255 - 60 * k);
            }
        // Ratings run 1, 2, 3 and then start again, so the fourth block is rated 1.
        differences.push_back({{"x", x0}, {"y", y0}, {"width", size}, {"height", size}, {"rating", k % 3 + 1}});
    }
    // PNG is lossless, so the pixels outside the blocks stay exactly those of the decoded photo.
    FileSystem::writeFileAtomic(out, platform::ImageCodec::encodePng(picture));
    return differences;
}

std::filesystem::path build(const std::filesystem::path& workspace, const Spec& spec)
{
    std::filesystem::path sources = workspace / "sources";
    std::filesystem::path photos = std::filesystem::path(QUIBLY_SOURCE_DIR) / "album/photos";
    nlohmann::json credits = nlohmann::json::object();
    std::vector<Photo> all = spec.standard;
    all.insert(all.end(), spec.bonus.begin(), spec.bonus.end());
    nlohmann::json standardIDs = nlohmann::json::array(), bonusIDs = nlohmann::json::array();
    for (const Photo& photo : spec.standard)
        standardIDs.push_back(photo.id);
    for (const Photo& photo : spec.bonus)
        bonusIDs.push_back(photo.id);
    for (const Photo& photo : all) {
        std::filesystem::path copy = sources / "photos" / photo.file;
        // Photos that share a file also share its shrunken copy, which is made only for the first
        // of them.
        if (!FileSystem::exists(copy)) {
            platform::Bitmap picture = platform::ImageCodec::decode(FileSystem::readFile(photos / photo.file));
            for (int i = 0; i < spec.halvings; ++i)
                picture = halved(picture);
            FileSystem::writeFileAtomic(copy, platform::ImageCodec::encodeJpeg(picture, 92));
        }
        // Named after the ID, not the file, so photos sharing a file still get separate altered
        // copies.
        std::string altered = "photos/" + photo.id + "-altered.png";
        // The altered copy is made from the shrunken JPEG, not from the original photo. Otherwise
        // the scaling and the JPEG loss would count as differences all over the picture.
        nlohmann::json source = {{"photo", "photos/" + photo.file},
                                 {"altered", altered},
                                 {"differences", writeAlteredCopy(copy, sources / altered, spec.numDiffs)}};
        FileSystem::writeTextFileAtomic(sources / "images" / (photo.id + ".json"), source.dump());
        credits["photos/" + photo.file] = {
            {"origin", {{"name", "Sample photos"}, {"url", "https://photos.example/"}}},
            {"author", {{"name", "Author of " + photo.file}, {"profile_url", "https://photos.example/@a"}}}};
    }
    FileSystem::writeTextFileAtomic(sources / "credits.json", credits.dump());
    nlohmann::json album = {{"name", SmallAlbum::kName}, {"standard", standardIDs}, {"bonus", bonusIDs}};
    FileSystem::writeTextFileAtomic(sources / "album.json", album.dump());

    // builtTree() and copySampleAlbumTo() both expect the result in this subfolder.
    std::filesystem::path out = workspace / "tree";
    album::BuildOptions options;
    options.dimensions = spec.dimensions;
    album::AlbumBuilder::build(album::AlbumSources::load(sources), out, options);
    return out;
}

// Built once per album description (Spec) for all processes of a build of the binary.
const std::filesystem::path& builtTree(const std::string& key, const Spec& spec)
{
    // Held during the build too, so a second thread asking for the same tree waits for it instead
    // of building again.
    static std::mutex mutex;
    static std::map<std::string, std::filesystem::path> trees;
    std::lock_guard lock(mutex);
    // The key alone decides what is reused; the spec is not compared. Two different specs must
    // therefore never share a key. The returned reference stays valid because a std::map does not
    // move its elements.
    auto& tree = trees[key];
    if (tree.empty())
        tree = BuildCache::folder("album-" + key, [&](const std::filesystem::path& folder) { build(folder, spec); }) /
               "tree";
    return tree;
}

void copyTree(const std::filesystem::path& tree, const std::filesystem::path& serverRoot)
{
    std::filesystem::path album = serverRoot / "media/quibly/albums" / SmallAlbum::kName;
    std::filesystem::create_directories(album);
    // Without an overwrite option the copy throws on files that already exist, so an album can be
    // copied only once to a server root.
    std::filesystem::copy(tree, album, std::filesystem::copy_options::recursive);
}

} // namespace

const std::vector<std::string>& SmallAlbum::ids()
{
    static const std::vector<std::string> list = {"coffee", "rocket", "cups"};
    return list;
}

void SmallAlbum::copyTo(const std::filesystem::path& serverRoot)
{
    // Two standard photos and one bonus; "cups" reuses the coffee photo under its own ID.
    static const Spec spec{{{"coffee", "coffee.jpg"}, {"rocket", "rocket.jpg"}}, {{"cups", "coffee.jpg"}}};
    copyTree(builtTree("small", spec), serverRoot);
}

std::string SmallAlbum::numberedID(int index)
{
    // 7 gives "image-07" and 12 gives "image-12", so up to 99 the IDs sort as text in number
    // order.
    return (index < 10 ? "image-0" : "image-") + std::to_string(index);
}

namespace {
Spec numbered(int numStandard, int numBonus)
{
    Spec spec;
    spec.halvings = 2;
    // The numbering runs on from standard to bonus: with 2 and 1, image-00 and image-01 are
    // standard and image-02 is bonus. Even numbers use the coffee photo, odd ones the rocket.
    for (int i = 0; i < numStandard + numBonus; ++i)
        (i < numStandard ? spec.standard : spec.bonus).push_back({SmallAlbum::numberedID(i), i % 2 ? "rocket.jpg" : "coffee.jpg"});
    return spec;
}
} // namespace

void SmallAlbum::copyNumberedTo(const std::filesystem::path& serverRoot, int numStandard, int numBonus)
{
    // The plus sign keeps the counts apart: 1 and 12 give "1+12", while 11 and 2 give "11+2".
    copyTree(builtTree(std::to_string(numStandard) + "+" + std::to_string(numBonus), numbered(numStandard, numBonus)),
             serverRoot);
}

void SmallAlbum::copyLevelAlbumTo(const std::filesystem::path& serverRoot)
{
    Spec spec = numbered(kLevelAlbumStandard, kLevelAlbumBonus);
    // Pictures that fill a phone's screen without blurring much.
    spec.halvings = 1;
    // Adds the fourth block, above the middle one.
    spec.numDiffs = 4;
    spec.dimensions = {kDimension, kTabletDimension};
    copyTree(builtTree("level", spec), serverRoot);
}

namespace {
// What the sample album's tree is made from: every source file's path, size and time.
std::string sampleSourcesFingerprint(const std::filesystem::path& sources)
{
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources))
        if (entry.is_regular_file())
            entries.push_back(entry.path().string() + ":" + std::to_string(entry.file_size()) + ":" +
                              std::to_string(entry.last_write_time().time_since_epoch().count()));
    // The directory iterator promises no order, so without sorting the same files could give
    // different fingerprints.
    std::sort(entries.begin(), entries.end());
    std::string all;
    for (const std::string& entry : entries)
        all += entry + "\n";
    return std::to_string(std::hash<std::string>{}(all));
}
} // namespace

void SmallAlbum::copySampleAlbumTo(const std::filesystem::path& serverRoot)
{
    static std::mutex mutex;
    static std::filesystem::path tree;
    std::lock_guard lock(mutex);
    // The fingerprint is taken once per process; changes to the sources after that are picked up
    // by the next run.
    if (tree.empty()) {
        const std::filesystem::path sources = std::filesystem::path(QUIBLY_SOURCE_DIR) / "album";
        // The fingerprint is part of the folder name, so an edited, added or removed source file
        // leads to a new build instead of a stale tree.
        tree = BuildCache::folder("album-sample-" + sampleSourcesFingerprint(sources),
                                  [&](const std::filesystem::path& folder) {
                                      album::BuildOptions options;
                                      options.dimensions = {kDimension};
                                      album::AlbumBuilder::build(album::AlbumSources::load(sources), folder / "tree",
                                                                 options);
                                  }) /
               "tree";
    }
    copyTree(tree, serverRoot);
}

std::filesystem::path SmallAlbum::folder(const std::filesystem::path& serverRoot, const std::string& format, int dimension)
{
    // The first part must match the place copyTree() copies to; below it the path goes by
    // dimension, then format.
    return serverRoot / "media/quibly/albums" / kName / std::to_string(dimension) / format;
}

} // namespace testsupport

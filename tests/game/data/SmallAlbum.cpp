/*
 * Builds a three-picture album from sample photos and hands copies of the finished tree to tests.
 * The first copyTo() makes build() write shrunken photos, altered pictures, descriptions, credits
 * and album.json into a sources folder, from which AlbumBuilder makes the tree. That tree stays in
 * a static temporary folder, so later calls cost a file copy and no second build. folder() repeats
 * the path that copyTo() fills, so the two must change together.
 */
#include "SmallAlbum.h"

#include "album/tree/AlbumBuilder.h"
#include "album/tree/AlbumSources.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"

#include "support/TempDir.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace testsupport {

namespace {

using platform::FileSystem;

struct Photo {
    const char* id;
    const char* file;
};
// "cups" shares the photo file of "coffee" but gets its own altered picture. ids() and the album
// lists in build() repeat these ids by hand and must be kept in step.
const Photo kPhotos[] = {{"coffee", "coffee.jpg"}, {"rocket", "rocket.jpg"}, {"cups", "coffee.jpg"}};

// The photo at half its size (each pixel the mean of four): enough for pictures of
// dimension 512, and quick to build.
platform::Bitmap halved(const platform::Bitmap& photo)
{
    // Integer division drops the last column or row of an odd size, so 2 * x + 1 and 2 * y + 1
    // stay inside the photo.
    platform::Bitmap half(photo.width / 2, photo.height / 2);
    // Adding 2 before the division rounds to nearest: 10, 11, 11 and 11 give 45 / 4 = 11, where 43
    // / 4 would give 10.
    for (int y = 0; y < half.height; ++y)
        for (int x = 0; x < half.width; ++x)
            for (int c = 0; c < 4; ++c)
                half.pixel(x, y)[c] = std::uint8_t((photo.pixel(2 * x, 2 * y)[c] + photo.pixel(2 * x + 1, 2 * y)[c] +
                                                    photo.pixel(2 * x, 2 * y + 1)[c] + photo.pixel(2 * x + 1, 2 * y + 1)[c] + 2) /
                                                   4);
    return half;
}

// The altered copy: three solid blocks, left, middle and right of the photo, which the
// differences name with ratings 1, 2 and 3.
nlohmann::json writeAlteredCopy(const std::filesystem::path& photo, const std::filesystem::path& out)
{
    platform::Bitmap picture = platform::ImageCodec::decode(FileSystem::readFile(photo));
    nlohmann::json differences = nlohmann::json::array();
    int size = picture.height / 6;
    for (int k = 0; k < 3; ++k) {
        // At 600 by 600 the size is 100 and the corners are (60, 200), (240, 300) and (420, 400).
        // The right block ends at 0.7 of the width plus a sixth of the height, so the photo must
        // not be taller than 1.8 times its width.
        int x0 = picture.width * (1 + 3 * k) / 10, y0 = picture.height * (2 + k) / 6;
        for (int y = y0; y < y0 + size; ++y)
            for (int x = x0; x < x0 + size; ++x) {
                std::uint8_t* p = picture.pixel(x, y);
                p[0] = std::uint8_t(60 * k);
                p[1] = 255;
                p[2] = std::uint8_t(255 - 60 * k);
            }
        differences.push_back({{"x", x0}, {"y", y0}, {"width", size}, {"height", size}, {"rating", k + 1}});
    }
    FileSystem::writeFileAtomic(out, platform::ImageCodec::encodePng(picture));
    return differences;
}

std::filesystem::path build(const std::filesystem::path& workspace)
{
    std::filesystem::path sources = workspace / "sources";
    std::filesystem::path photos = std::filesystem::path(QUIBLY_SOURCE_DIR) / "album/photos";
    nlohmann::json credits = nlohmann::json::object();
    for (const Photo& photo : kPhotos) {
        std::filesystem::path copy = sources / "photos" / photo.file;
        // "cups" finds the copy that "coffee" left and skips the work. The copy must exist before
        // writeAlteredCopy() reads it below.
        if (!FileSystem::exists(copy))
            FileSystem::writeFileAtomic(
                copy, platform::ImageCodec::encodeJpeg(halved(platform::ImageCodec::decode(FileSystem::readFile(photos / photo.file))), 92));
        std::string altered = std::string("photos/") + photo.id + "-altered.png";
        nlohmann::json source = {{"photo", std::string("photos/") + photo.file},
                                 {"altered", altered},
                                 {"differences", writeAlteredCopy(copy, sources / altered)}};
        FileSystem::writeTextFileAtomic(sources / "images" / (std::string(photo.id) + ".json"), source.dump());
        // Credits are keyed by photo file, so "cups" replaces the entry of "coffee" and coffee.jpg
        // ends up with "Author of cups".
        credits[std::string("photos/") + photo.file] = {
            {"origin", {{"name", "Sample photos"}, {"url", "https://photos.example/"}}},
            {"author", {{"name", std::string("Author of ") + photo.id}, {"profile_url", "https://photos.example/@a"}}}};
    }
    FileSystem::writeTextFileAtomic(sources / "credits.json", credits.dump());
    nlohmann::json album = {{"name", SmallAlbum::kName}, {"standard", {"coffee", "rocket"}}, {"bonus", {"cups"}}};
    FileSystem::writeTextFileAtomic(sources / "album.json", album.dump());

    std::filesystem::path out = workspace / "tree";
    album::BuildOptions options;
    options.dimensions = {SmallAlbum::kDimension};
    album::AlbumBuilder::build(album::AlbumSources::load(sources), out, options);
    return out;
}

const std::filesystem::path& builtTree()
{
    static TempDir workspace("quibly-small-album");
    static const std::filesystem::path tree = build(workspace.path());
    return tree;
}

} // namespace

const std::vector<std::string>& SmallAlbum::ids()
{
    static const std::vector<std::string> list = {"coffee", "rocket", "cups"};
    return list;
}

void SmallAlbum::copyTo(const std::filesystem::path& serverRoot)
{
    std::filesystem::path album = serverRoot / "media/quibly/albums" / kName;
    std::filesystem::create_directories(album);
    // Without an overwrite option this throws on a file that already exists, so a server root can
    // take the album once.
    std::filesystem::copy(builtTree(), album, std::filesystem::copy_options::recursive);
}

std::filesystem::path SmallAlbum::folder(const std::filesystem::path& serverRoot, const std::string& format)
{
    return serverRoot / "media/quibly/albums" / kName / std::to_string(kDimension) / format;
}

} // namespace testsupport

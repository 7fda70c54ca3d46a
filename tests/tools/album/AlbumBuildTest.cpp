/*
 * Checks the album builder from end to end on a small synthetic album. The first test reads a
 * finished tree with the game's own readers and compares pictures, records, versions and
 * thumbnails with the known sources. The second builds twice and then again after one edit,
 * comparing whole trees byte by byte. The third gives the source loader a faulty album and looks
 * for each complaint in its message. The synthetic sources and tree are shared, so tests that
 * change something work on a copy.
 */
#include "SyntheticAlbum.h"
#include "support/TempDir.h"

#include "album/tree/AlbumBuilder.h"
#include "album/tree/AlbumLayout.h"
#include "album/tree/ContentVersion.h"
#include "album/tree/ImageFileReader.h"

#include "game/data/ImageCredits.h"
#include "game/data/ImageDataFile.h"
#include "platform/display/textures/TextureAtlas.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/TextureContainer.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>

using namespace album;
using albumtest::SyntheticAlbum;
using platform::FileSystem;

namespace {

// Malformed JSON makes parse throw, which fails the calling test.
nlohmann::json readJson(const std::filesystem::path& path)
{
    return nlohmann::json::parse(FileSystem::readTextFile(path));
}

// Every file of a tree by relative path, with its bytes.
std::map<std::string, platform::Bytes> files(const std::filesystem::path& tree)
{
    // Being sorted by path, two such maps compare equal whatever order the directories were read
    // in. Folders are not entered, so an empty one makes no difference.
    std::map<std::string, platform::Bytes> all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree))
        if (entry.is_regular_file())
            all[entry.path().lexically_relative(tree).generic_string()] = FileSystem::readFile(entry.path());
    return all;
}

} // namespace

TEST(AlbumBuild, FilesReadBackByTheGameReadersGiveWhatWasBuilt)
{
    const auto& tree = SyntheticAlbum::treeOnce();
    for (int dimension : AlbumLayout::kDimensions)
        for (const char* format : AlbumLayout::kFormats) {
            std::filesystem::path folder = tree / AlbumLayout::folder(dimension, format);
            SCOPED_TRACE(folder.string());
            nlohmann::json manifest = readJson(folder / "manifest.json");
            // JSON arrays compare in order, so this checks the sequence as well as the IDs. The
            // outer parentheses keep the comma in the braces from splitting the macro's arguments.
            EXPECT_EQ(manifest["standard_image_ids"], (nlohmann::json{"shapes", "shapes-b"}));
            EXPECT_EQ(manifest["bonus_image_ids"], (nlohmann::json{"edited"}));
            // Versions form a chain: each image's version comes from its bytes and stands in the
            // manifest, and the status holds the version of the manifest's bytes. A change to one
            // image therefore reaches the status.
            EXPECT_EQ(readJson(folder / "status.json")["version"], ContentVersion::of(FileSystem::readFile(folder / "manifest.json")));

            // Pictures: 3:2, half the dimension high, but a 400-pixel photo grows by 1.5 at
            // most (to 600, and down to 592 to stay on the JPEG block grid).
            int height = std::min(dimension / 2, 592), width = height * 3 / 2;
            for (const std::string id : {"shapes", "shapes-b", "edited"}) {
                platform::Bytes bytes = FileSystem::readFile(folder / AlbumLayout::imagePath(id));
                const nlohmann::json& entry = manifest["images"][id];
                EXPECT_EQ(entry["version"], ContentVersion::of(bytes));
                EXPECT_EQ(entry["author"]["name"], "A. Painter");
                EXPECT_EQ(entry["author"]["profile_url"], "https://example.org/painter");
                EXPECT_EQ(entry["origin"]["url"], "https://example.org/shapes");
                game::ImageCredits credits(entry["origin"], entry["author"]);
                EXPECT_EQ(credits.authorName(), "A. Painter");
                EXPECT_EQ(credits.originUrl(), "https://example.org/shapes");

                // The file holds a texture container and a data record. containerSize keeps the
                // decoder to the container's bytes, and the record has to be present before it is
                // dereferenced below.
                auto parsed = game::ImageDataFile::parse(bytes);
                ASSERT_TRUE(parsed.record);
                platform::Bitmap texture = platform::TextureContainer::decode(bytes.data(), parsed.containerSize);
                EXPECT_EQ(texture.width, width);
                // Original and altered picture are stacked in one texture, hence twice the height:
                // 384 x 512 at dimension 512.
                EXPECT_EQ(texture.height, 2 * height);
                const nlohmann::json& record = *parsed.record;
                EXPECT_EQ(record["width"], width);
                EXPECT_EQ(record["height"], height);
                // For shapes-b the ratio is about 0.5167, which at a width of 384 puts safe_x near
                // 198.4. The half pixel allowed below leaves room for a whole number such as 198.
                double ratio = id == std::string("shapes-b") ? 310.0 / 600 : 0.5;
                EXPECT_NEAR(entry["safe_x_ratio"].get<double>(), ratio, 1e-4);
                EXPECT_NEAR(record["safe_x"].get<double>(), ratio * width, 0.5);

                ReadImageFile file = ImageFileReader::read(bytes);
                // Checked by count first, since the loops below would pass without testing
                // anything if no difference were read.
                EXPECT_EQ(file.differences.size(), id == std::string("edited") ? 4u : 6u);
                for (const auto& d : file.differences) {
                    // The extra parentheses are needed because the preprocessor does not see
                    // braces as grouping their commas.
                    EXPECT_TRUE((display::Rectangle{0, 0, double(width), double(height)}.contains(d.bounds)));
                    // Inside a difference the pictures differ; far from all of them they do not.
                    double inside = 0;
                    // Sums the change in channels 0 and 2 over the box, then divides by its area:
                    // a box of 40 x 30 pixels needs a sum above 24. Channel 1 serves the opposite
                    // check further down.
                    for (int y = int(d.bounds.y); y < int(d.bounds.bottom()); ++y)
                        for (int x = int(d.bounds.x); x < int(d.bounds.right()); ++x)
                            inside += std::abs(file.original.at(x, y)[0] - file.altered.at(x, y)[0]) +
                                      std::abs(file.original.at(x, y)[2] - file.altered.at(x, y)[2]);
                    EXPECT_GT(inside / d.bounds.area(), 0.02);
                }
                // The two rows at the seam of the stacked pictures are left out: the JPEG's
                // chroma is smoothed across it.
                for (int y = 2; y < height - 2; y += 3)
                    for (int x = 0; x < width; x += 3) {
                        bool near = false;
                        // A pixel counts as near when it lies within a box widened by 16 on each
                        // side, which leaves out compression traces around an edit. Farther away,
                        // channel 1 may differ by 2.5 of 255 steps. The assertion ends the test at
                        // the first pixel beyond that.
                        for (const auto& d : file.differences)
                            near = near || d.bounds.inflated(16).contains({double(x), double(y), 1, 1});
                        if (!near) {
                            ASSERT_NEAR(file.original.at(x, y)[1], file.altered.at(x, y)[1], 2.5f / 255) << x << "," << y;
                        }
                    }
            }

            pugi::xml_document atlas;
            ASSERT_TRUE(atlas.load_file((folder / "thumbs/thumbs.xml").c_str()));
            EXPECT_STREQ(atlas.child("TextureAtlas").attribute("imagePath").as_string(), "thumbs.atf");
            platform::Bitmap atlasTexture = platform::TextureContainer::decode(FileSystem::readFile(folder / "thumbs/thumbs.atf"));
            int regions = 0;
            for (pugi::xml_node region : atlas.child("TextureAtlas").children("SubTexture")) {
                ++regions;
                // Thumbnails are an eighth of the dimension: 64 pixels at 512, 128 at 1024.
                EXPECT_EQ(region.attribute("width").as_int(), dimension / 8);
                EXPECT_EQ(region.attribute("height").as_int(), dimension / 8);
                EXPECT_LE(region.attribute("x").as_int() + dimension / 8, atlasTexture.width);
            }
            // Standard and bonus images share one atlas, so all three IDs have a region.
            EXPECT_EQ(regions, 3);
            // The game's own atlas reader finds every thumbnail by its image ID.
            auto texture = display::Texture::fromEncoded(FileSystem::readFile(folder / "thumbs/thumbs.atf"));
            display::TextureAtlas gameAtlas(texture, FileSystem::readTextFile(folder / "thumbs/thumbs.xml"));
            // The names are expected in alphabetical order, not in the manifest's order, which has
            // the standard images first.
            EXPECT_EQ(gameAtlas.names(), (std::vector<std::string>{"edited", "shapes", "shapes-b"}));
            EXPECT_EQ(gameAtlas.skippedEntries(), 0);
            ASSERT_TRUE(gameAtlas.texture("shapes"));
            EXPECT_DOUBLE_EQ(gameAtlas.texture("shapes")->width(), dimension / 8);
        }
}

TEST(AlbumBuild, SameSourcesSameBytesAndOnlyChangedFilesGetNewVersions)
{
    testsupport::TempDir work("quibly-album-rebuild");
    // A private copy, because the test edits a source file and sourcesOnce() is shared with other
    // tests.
    std::filesystem::copy(SyntheticAlbum::sourcesOnce(), work / "sources", std::filesystem::copy_options::recursive);
    BuildOptions options;
    options.dimensions = {512, 1024};
    // The first build uses three jobs and the second a single one, so equal trees also show that
    // the order in which jobs finish leaves no trace in the output.
    options.jobs = 3;
    AlbumBuilder::build(AlbumSources::load(work / "sources"), work / "first", options);
    options.jobs = 1;
    AlbumBuilder::build(AlbumSources::load(work / "sources"), work / "second", options);
    EXPECT_EQ(files(work / "first"), files(work / "second")) << "threads or timing changed the output";

    // One image's source changes: its file, the manifest and the status change, nothing else.
    nlohmann::json source = readJson(work / "sources/images/shapes-b.json");
    // The new hue has to differ from the one in the source, or the rebuilt file would be the same
    // and the expected change would not appear.
    source["edits"][1]["hue"] = 60;
    FileSystem::writeTextFileAtomic(work / "sources/images/shapes-b.json", source.dump());
    // Builds over the finished second tree, while the first stays as the state before the edit.
    AlbumBuilder::build(AlbumSources::load(work / "sources"), work / "second", options);
    auto before = files(work / "first"), after = files(work / "second");
    for (const auto& [path, bytes] : before) {
        // Matches by part of the path, so it covers each dimension and format folder. "shapes.atf"
        // does not contain "shapes-b.atf" and has to stay the same.
        bool changes = path.find("shapes-b.atf") != std::string::npos || path.find("manifest.json") != std::string::npos ||
                       path.find("status.json") != std::string::npos;
        // For a path that is gone, operator[] yields empty bytes, so the loss of a file that
        // should have stayed counts as a change and fails.
        EXPECT_EQ(bytes != after[path], changes) << path;
    }
    nlohmann::json oldManifest = readJson(work / "first/1024/etc/manifest.json");
    nlohmann::json newManifest = readJson(work / "second/1024/etc/manifest.json");
    // Looks into one folder's manifest to see that the version moved for the edited image and for
    // no reason moved for its neighbour.
    EXPECT_EQ(oldManifest["images"]["shapes"]["version"], newManifest["images"]["shapes"]["version"]);
    EXPECT_NE(oldManifest["images"]["shapes-b"]["version"], newManifest["images"]["shapes-b"]["version"]);
    EXPECT_EQ(oldManifest["thumbs"], newManifest["thumbs"]) << "the original pictures, and so the thumbnails, stayed";
}

TEST(AlbumSources, RefusesUnfitIdsAndIncompleteSources)
{
    testsupport::TempDir work("quibly-album-bad-sources");
    std::filesystem::copy(SyntheticAlbum::sourcesOnce(), work.path(), std::filesystem::copy_options::recursive);
    // Plants four faults at once: "a/b" has a character IDs may not hold, "shapes" appears twice,
    // "nowhere" has no source file, and the copied shapes-b.json is no longer listed.
    FileSystem::writeTextFileAtomic(work / "album.json",
                                    R"({"name": "default", "standard": ["shapes", "a/b", "shapes", "nowhere"], "bonus": ["edited"]})");
    // Caught by hand rather than with a throw assertion because the message is examined: a single
    // error has to name all the faults, so loading may not stop at the first. If nothing is
    // thrown, FAIL ends the test.
    try {
        AlbumSources::load(work.path());
        FAIL() << "loaded";
    } catch (const SourceError& error) {
        std::string message = error.what();
        EXPECT_NE(message.find("\"a/b\" holds a character other than letters, digits"), std::string::npos) << message;
        EXPECT_NE(message.find("\"shapes\" is listed twice"), std::string::npos) << message;
        EXPECT_NE(message.find("nowhere.json: missing"), std::string::npos) << message;
        EXPECT_NE(message.find("shapes-b.json: not listed in album.json"), std::string::npos) << message;
    }
}

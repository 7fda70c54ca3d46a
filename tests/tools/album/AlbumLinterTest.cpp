/*
 * Checks that AlbumLinter finds nothing in a freshly built album and names the exact problem once
 * something in it is spoiled. A test gets its own copy of the shared synthetic tree, changes it
 * through rewriteDifferences, editManifest or FileSystem, and then lints it. The versions form a
 * chain: a manifest holds the versions of its image files, and status.json holds the version of
 * the manifest. The helpers renew the links above their change, so that what the linter reports
 * comes from the change itself.
 */
#include "SyntheticAlbum.h"
#include "support/TempDir.h"

#include "album/tree/AlbumLinter.h"
#include "album/tree/ContentVersion.h"
#include "album/tree/ImageFileBuilder.h"

#include "game/data/ImageDataFile.h"
#include "platform/fs/FileSystem.h"

#include <gtest/gtest.h>

using namespace album;
using albumtest::SyntheticAlbum;
using platform::FileSystem;

namespace {

class AlbumLinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::copy(SyntheticAlbum::treeOnce(), tree(), std::filesystem::copy_options::recursive);
    }
    std::filesystem::path tree() const { return work_ / "default"; }

    // Lints the tree afresh on each call, so it sees edits made since the last one. The whole line
    // has to match: a problem with another index or count does not pass.
    bool reports(const std::string& line) const
    {
        for (const std::string& problem : AlbumLinter::lint(tree()))
            if (problem == line)
                return true;
        return false;
    }
    // Joins the problems one per line for the failure messages. No problems give an empty string,
    // which is what ABuiltAlbumPasses compares with.
    std::string allProblems() const
    {
        std::string all;
        for (const std::string& problem : AlbumLinter::lint(tree()))
            all += problem + "\n";
        return all;
    }

    // Replaces an image file of one folder with one whose record has the given
    // differences, and updates the manifest's version so that nothing else is wrong.
    void rewriteDifferences(const std::string& folder, const std::string& id, const nlohmann::json& differences)
    {
        std::filesystem::path file = tree() / folder / "images" / (id + ".atf");
        platform::Bytes bytes = FileSystem::readFile(file);
        auto parsed = game::ImageDataFile::parse(bytes);
        nlohmann::json record = *parsed.record;
        record["differences"] = differences;
        // The container is the first containerSize bytes of the file. It is handed on unchanged,
        // so only the record differs in the rewritten file.
        platform::Bytes container(bytes.begin(), bytes.begin() + std::ptrdiff_t(parsed.containerSize));
        platform::Bytes rewritten = game::ImageDataFile::build(container, record);
        FileSystem::remove(file);  // the formats share the file by a hard link
        FileSystem::writeFileAtomic(file, rewritten);
        editManifest(folder, [&](nlohmann::json& manifest) { manifest["images"][id]["version"] = ContentVersion::of(rewritten); });
    }

    // Lets the callback alter the parsed manifest, then writes it back together with a matching
    // status.json. Image versions are not recomputed here, so one that the callback sets wrongly
    // stays wrong.
    template <typename Change>
    void editManifest(const std::string& folder, Change change)
    {
        std::filesystem::path path = tree() / folder / "manifest.json";
        nlohmann::json manifest = nlohmann::json::parse(FileSystem::readTextFile(path));
        change(manifest);
        // Serialised once, after the change: the version in status.json must be that of the very
        // bytes written to manifest.json.
        platform::Bytes bytes = platform::toBytes(manifest.dump(2));
        FileSystem::remove(path);
        FileSystem::writeFileAtomic(path, bytes);
        FileSystem::remove(tree() / folder / "status.json");
        FileSystem::writeTextFileAtomic(tree() / folder / "status.json", nlohmann::json{{"version", ContentVersion::of(bytes)}}.dump());
    }

    testsupport::TempDir work_{"quibly-album-lint"};
};

} // namespace

TEST_F(AlbumLinterTest, ABuiltAlbumPasses)
{
    EXPECT_EQ(allProblems(), "");
}

TEST_F(AlbumLinterTest, MissingImageFile)
{
    FileSystem::remove(tree() / "1024/etc2/images/shapes-b.atf");
    EXPECT_TRUE(reports("1024/etc2/images/shapes-b.atf: missing")) << allProblems();
}

TEST_F(AlbumLinterTest, DifferenceOutsideThePicture)
{
    nlohmann::json differences = nlohmann::json::parse(R"([
        {"x": 100, "y": 100, "width": 40, "height": 40, "rating": 1},
        {"x": 140, "y": 150, "width": 40, "height": 40, "rating": 1},
        {"x": 190, "y": 100, "width": 40, "height": 40, "rating": 2},
        {"x": 200, "y": 160, "width": 40, "height": 40, "rating": 2},
        {"x": 360, "y": 230, "width": 40, "height": 40, "rating": 3}])");
    rewriteDifferences("512/etc", "shapes", differences);
    // Differences are counted from 0, so 4 is the fifth entry, which reaches x = 360 + 40 = 400
    // and y = 230 + 40 = 270. The other four end at x = 240 and y = 200 at the furthest.
    EXPECT_TRUE(reports("512/etc/images/shapes.atf: difference 4 lies outside the picture")) << allProblems();
    // Exactly one problem also shows that rewriteDifferences left the versions consistent.
    EXPECT_EQ(AlbumLinter::lint(tree()).size(), 1u) << allProblems();
}

TEST_F(AlbumLinterTest, FewerThanFourVisibleDifferences)
{
    // Two in the middle, one far left (outside the square view), one under the top left
    // corner of the heads-up display.
    nlohmann::json differences = nlohmann::json::parse(R"([
        {"x": 150, "y": 100, "width": 40, "height": 40, "rating": 1},
        {"x": 200, "y": 160, "width": 40, "height": 40, "rating": 2},
        {"x": 4, "y": 100, "width": 40, "height": 40, "rating": 2},
        {"x": 64, "y": 0, "width": 40, "height": 30, "rating": 2}])");
    rewriteDifferences("512/pvrtc", "edited", differences);
    EXPECT_TRUE(reports("512/pvrtc/images/edited.atf: only 2 differences are visible on the narrowest screen (at least 4 needed)"))
        << allProblems();
}

TEST_F(AlbumLinterTest, IdWithASlash)
{
    editManifest("1536/etc", [](nlohmann::json& manifest) {
        // The image's entry is copied under the new ID as well, so the ID can be looked up and its
        // form is what is wrong with it.
        manifest["standard_image_ids"][1] = "shapes/b";
        manifest["images"]["shapes/b"] = manifest["images"]["shapes-b"];
    });
    EXPECT_TRUE(reports("1536/etc/manifest.json: the image ID \"shapes/b\" holds a character other than letters, digits, \"-\" "
                        "and \"_\""))
        << allProblems();
    // The rename touches this folder alone, so its list no longer equals that of 512/etc and the
    // one edit yields a second problem.
    EXPECT_TRUE(reports("1536/etc/manifest.json: lists other images, or in another order, than 512/etc (progress names images by "
                        "their position)"));
}

TEST_F(AlbumLinterTest, StaleVersionsAndMissingCredits)
{
    // Two separate faults in one manifest: both must be reported, so the linter may not stop at
    // the first.
    editManifest("2048/etc", [](nlohmann::json& manifest) {
        manifest["images"]["edited"]["version"] = "0000";
        manifest["images"]["shapes"].erase("author");
    });
    EXPECT_TRUE(reports("2048/etc/manifest.json: the version of \"edited\" does not match its image file")) << allProblems();
    EXPECT_TRUE(reports("2048/etc/manifest.json: the image \"shapes\" has no credits: author name missing")) << allProblems();
    // editManifest has just written a matching status.json, so the mismatch has to be made after
    // it.
    FileSystem::remove(tree() / "2048/etc/status.json");
    FileSystem::writeTextFileAtomic(tree() / "2048/etc/status.json", R"({"version": "old"})");
    EXPECT_TRUE(reports("2048/etc/status.json: version does not match the manifest (devices would keep an old manifest)"));
}

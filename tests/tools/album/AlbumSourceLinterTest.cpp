/*
 * Lints a copy of the synthetic album sources after adding one bad edit, and checks which lines
 * come back. An edit without an object under it and a wrong number of differences are both
 * reported, while a clean edit and an image that was not asked for stay out of the list.
 */
#include "SyntheticAlbum.h"

#include "album/tree/AlbumSourceLinter.h"
#include "support/TempDir.h"

#include "platform/fs/FileSystem.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

using namespace album;
using albumtest::SyntheticAlbum;
using platform::FileSystem;

TEST(AlbumSourceLinter, JudgesEveryEditAndEveryImagesDifferences)
{
    testsupport::TempDir work("quibly-album-source-lint");
    std::filesystem::copy(SyntheticAlbum::sourcesOnce(), work.path(), std::filesystem::copy_options::recursive);
    // A smudge on the sky beside disc C, after the image's six clean edits.
    nlohmann::json source = nlohmann::json::parse(FileSystem::readTextFile(work / "images/shapes.json"));
    // The edits already there have the indices 0 to 5, so this one is reported as edit 6 and
    // brings the count to 7.
    source["edits"].push_back({{"kind", "recolour"}, {"x", 540}, {"y", 20}, {"width", 50}, {"height", 50}, {"hue", 90}, {"mask", "box"}});
    FileSystem::writeTextFileAtomic(work / "images/shapes.json", source.dump());

    std::vector<std::string> problems = AlbumSourceLinter::lint(work.path(), {"shapes", "shapes-b"}, 2);
    auto has = [&](const std::string& start) {
        // rfind from position 0 can match only at the start of a line, so the wording after the
        // given prefix is left open.
        return std::any_of(problems.begin(), problems.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    };
    std::string all;
    for (const std::string& line : problems)
        all += line + "\n";
    EXPECT_TRUE(has("images/shapes.json: edit 6 (recolour) has no object under it")) << all;
    EXPECT_FALSE(has("images/shapes.json: edit 0")) << all;
    EXPECT_TRUE(has("images/shapes.json: 7 differences (a level wants 8 to 12)")) << all;
    EXPECT_TRUE(has("images/shapes-b.json: 6 differences (a level wants 8 to 12)")) << all;
    EXPECT_FALSE(has("images/edited.json")) << "only the images asked for";
}

#include "SyntheticAlbum.h"

#include "album/commands/Commands.h"
#include "album/diff/AutoDiff.h"
#include "album/diff/NarrowestView.h"
#include "album/tree/AlbumSourceLinter.h"
#include "platform/fs/FileSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <iostream>
#include <sstream>

using namespace album;
using albumtest::SyntheticAlbum;
using platform::FileSystem;

TEST(AutoDiff, MakesSeparateMostlyVisibleDifferencesReproducibly)
{
    Raster picture = Raster::fromBitmap(SyntheticAlbum::scene(900, 600, SyntheticAlbum::crowd(28, 7)));
    AutoDiffOptions options;
    options.count = 10;
    options.seed = 5;
    options.safeX = 450;
    std::vector<Edit> edits = AutoDiff::generate(picture, options);

    ASSERT_GE(edits.size(), 8u);
    int inView = 0;
    for (std::size_t i = 0; i < edits.size(); ++i) {
        for (std::size_t j = i + 1; j < edits.size(); ++j)
            EXPECT_FALSE(edits[i].extent().intersects(edits[j].extent())) << i << " and " << j << " overlap";
        inView += NarrowestView::shows(edits[i].extent(), 900, 600, options.safeX);
    }
    EXPECT_GE(inView, 6);

    std::vector<Edit> again = AutoDiff::generate(picture, options);
    ASSERT_EQ(again.size(), edits.size());
    for (std::size_t i = 0; i < edits.size(); ++i)
        EXPECT_EQ(again[i].toJson(), edits[i].toJson());
    options.seed = 6;
    std::vector<Edit> other = AutoDiff::generate(picture, options);
    bool same = other.size() == edits.size();
    for (std::size_t i = 0; same && i < edits.size(); ++i)
        same = other[i].toJson() == edits[i].toJson();
    EXPECT_FALSE(same) << "another seed, other edits";
}

// The grey facade's source holds the first album's box smudges: autodiff once printed
// them back among its proposals, and the lint failed most of what it printed.
TEST(AutodiffCommand, PrintsOnlyProposalsThatTheSourceLintPasses)
{
    std::filesystem::path album = std::filesystem::path(QUIBLY_SOURCE_DIR) / "album";
    std::ostringstream printed;
    std::streambuf* standardOut = std::cout.rdbuf(printed.rdbuf());
    int status = runAutodiff({(album / "images/grey-waves.json").string(), "--count", "1"});
    std::cout.rdbuf(standardOut);
    ASSERT_EQ(status, 0);
    nlohmann::json edits = nlohmann::json::parse(printed.str())["edits"];
    ASSERT_FALSE(edits.empty());

    testsupport::TempDir work("quibly-album-autodiff");
    nlohmann::json source = nlohmann::json::parse(FileSystem::readTextFile(album / "images/grey-waves.json"));
    source["photo"] = (album / source["photo"].get<std::string>()).string();
    source["edits"] = edits;
    source["credits"] = {{"origin", {{"name", "test"}}}, {"author", {{"name", "test"}}}};
    source.erase("autodiff");
    std::filesystem::create_directories(work / "images");
    FileSystem::writeTextFileAtomic(work / "album.json", R"({"standard": ["grey-waves"], "bonus": []})");
    FileSystem::writeTextFileAtomic(work / "images/grey-waves.json", source.dump());
    int passed = 0;
    for (const std::string& line : AlbumSourceLinter::lint(work.path(), {}, 1, AlbumSourceLinter::Report::Everything))
        if (line.find(": edit ") != std::string::npos) {
            EXPECT_NE(line.find(") passes: "), std::string::npos) << line;
            ++passed;
        }
    EXPECT_EQ(passed, int(edits.size()));
}

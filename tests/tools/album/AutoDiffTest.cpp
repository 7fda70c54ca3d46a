/*
 * Tests the automatic proposals for differences, first from AutoDiff::generate and then from the
 * command that prints them. The first test checks on a synthetic scene that the edits are apart,
 * mostly in view and fixed by the seed. The second feeds a source with poor edits to runAutodiff,
 * builds a small album from the printed edits and has AlbumSourceLinter judge them.
 */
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

    // Fewer edits than the 10 asked for are accepted, but not fewer than 8.
    ASSERT_GE(edits.size(), 8u);
    int inView = 0;
    for (std::size_t i = 0; i < edits.size(); ++i) {
        for (std::size_t j = i + 1; j < edits.size(); ++j)
            EXPECT_FALSE(edits[i].extent().intersects(edits[j].extent())) << i << " and " << j << " overlap";
        // shows adds 0 or 1 per edit, so this counts the edits that the narrowest view still
        // shows.
        inView += NarrowestView::shows(edits[i].extent(), 900, 600, options.safeX);
    }
    EXPECT_GE(inView, 6);

    std::vector<Edit> again = AutoDiff::generate(picture, options);
    ASSERT_EQ(again.size(), edits.size());
    for (std::size_t i = 0; i < edits.size(); ++i)
        EXPECT_EQ(again[i].toJson(), edits[i].toJson());
    options.seed = 6;
    std::vector<Edit> other = AutoDiff::generate(picture, options);
    // Another number of edits already counts as different; otherwise the loop stops at the first
    // pair that differs.
    bool same = other.size() == edits.size();
    for (std::size_t i = 0; same && i < edits.size(); ++i)
        same = other[i].toJson() == edits[i].toJson();
    EXPECT_FALSE(same) << "another seed, other edits";
}

// The grey facade as the first album made it, with box smudges: autodiff once printed
// them back among its proposals, and the lint failed most of what it printed.
constexpr const char* kSmudgedFacade = R"({"edits": [
    {"kind": "recolour", "x": 760, "y": 280, "width": 220, "height": 90, "lightness": -0.45, "mask": "region", "tolerance": 0.15, "seed_x": 864, "seed_y": 320},
    {"kind": "recolour", "x": 930, "y": 690, "width": 200, "height": 90, "lightness": 0.5, "mask": "region", "tolerance": 0.15, "seed_x": 1024, "seed_y": 736},
    {"kind": "remove", "x": 1020, "y": 500, "width": 45, "height": 90, "from_x": -50, "from_y": 0, "mask": "box"},
    {"kind": "mirror", "x": 1200, "y": 350, "width": 200, "height": 150, "mask": "box"},
    {"kind": "recolour", "x": 780, "y": 1010, "width": 170, "height": 90, "lightness": 0.4, "mask": "region", "tolerance": 0.15, "seed_x": 864, "seed_y": 1056},
    {"kind": "recolour", "x": 100, "y": 760, "width": 250, "height": 120, "lightness": -0.3, "mask": "box"},
    {"kind": "mirror", "x": 1500, "y": 40, "width": 150, "height": 100, "mask": "box"},
    {"kind": "recolour", "x": 1400, "y": 900, "width": 200, "height": 120, "lightness": -0.4, "mask": "region", "tolerance": 0.15, "seed_x": 1500, "seed_y": 960}
]})";

TEST(AutodiffCommand, PrintsOnlyProposalsThatTheSourceLintPasses)
{
    std::filesystem::path album = std::filesystem::path(QUIBLY_SOURCE_DIR) / "album";
    testsupport::TempDir work("quibly-album-autodiff");
    nlohmann::json source = nlohmann::json::parse(kSmudgedFacade);
    // The source file is written to the temporary folder, so its photo is given by a path into the
    // source tree.
    source["photo"] = (album / "photos/grey.jpg").string();
    FileSystem::writeTextFileAtomic(work / "smudged.json", source.dump());

    std::ostringstream printed;
    // The command prints to std::cout, so its buffer is swapped to capture the text. It is put
    // back before the assertion, because a failed ASSERT leaves the test and would destroy the
    // buffer while std::cout still used it.
    std::streambuf* standardOut = std::cout.rdbuf(printed.rdbuf());
    int status = runAutodiff({(work / "smudged.json").string(), "--count", "1"});
    std::cout.rdbuf(standardOut);
    ASSERT_EQ(status, 0);
    nlohmann::json edits = nlohmann::json::parse(printed.str())["edits"];
    // Without this check an empty list would pass the test, with 0 lines for 0 edits.
    ASSERT_FALSE(edits.empty());

    source["edits"] = edits;
    source["credits"] = {{"origin", {{"name", "test"}}}, {"author", {{"name", "test"}}}};
    source.erase("autodiff");
    // The lint reads a whole album, so the edits are wrapped in one: album.json lists a single ID,
    // and the image's source lies under images with that ID as its name.
    std::filesystem::create_directories(work / "images");
    FileSystem::writeTextFileAtomic(work / "album.json", R"({"standard": ["grey-waves"], "bonus": []})");
    FileSystem::writeTextFileAtomic(work / "images/grey-waves.json", source.dump());
    int passed = 0;
    // Report::Everything also gives a line for each edit that passes. Lines about other matters,
    // such as the number of differences, lack ": edit " and are skipped.
    for (const std::string& line : AlbumSourceLinter::lint(work.path(), {}, 1, AlbumSourceLinter::Report::Everything))
        if (line.find(": edit ") != std::string::npos) {
            EXPECT_NE(line.find(") passes: "), std::string::npos) << line;
            ++passed;
        }
    // The counter goes up for each edit line, whatever its verdict, so this makes sure that no
    // edit was left without one.
    EXPECT_EQ(passed, int(edits.size()));
}

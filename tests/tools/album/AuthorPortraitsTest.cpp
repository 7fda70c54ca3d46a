/*
 * Tests the drawn portraits that stand for an image's author, from the letters to the finished
 * album. The first two tests call initials and draw directly. The last one follows the address in
 * a manifest to the portrait file and checks that the linter misses the file once it is gone.
 */
#include "SyntheticAlbum.h"

#include "album/tree/AlbumLinter.h"
#include "album/tree/AuthorPortraits.h"
#include "support/TempDir.h"

#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"

#include <gtest/gtest.h>

using namespace album;
using albumtest::SyntheticAlbum;
using platform::FileSystem;

TEST(AuthorPortraits, InitialsOfTheFirstAuthor)
{
    // The initials come from the first and last word of the first author, so a three-word name
    // skips its middle one. A comma or "and others" ends that author, a hyphen does not split a
    // word, and a single word gives one capital. É takes two bytes in UTF-8, so a whole character
    // must be taken, not a byte.
    struct Case {
        const char* name;
        const char* initials;
    } cases[] = {
        {"RJ Quiralta", "RQ"},          {"Risto Saukonpää", "RS"}, {"Charles Barbin, Hylke Bons", "CB"},
        {"B. Navez and others", "BN"},  {"blackcombwhistler07", "B"}, {"Jean-François Fortin Tam", "JT"},
        {"Émile Zola", "ÉZ"},           {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AuthorPortraits::initials(c.name), c.initials) << c.name;
}

TEST(AuthorPortraits, EachAuthorHasAColourOfTheirOwnAndWhiteInitials)
{
    Raster a = AuthorPortraits::draw("Ian Hex"), b = AuthorPortraits::draw("Louis Durrant");
    ASSERT_EQ(a.width(), AuthorPortraits::kPortraitSide);
    ASSERT_EQ(a.height(), AuthorPortraits::kPortraitSide);
    EXPECT_NE(a.at(4, 4)[0], b.at(4, 4)[0]);
    // The middle holds the letters: some of its pixels are near white, the corners not.
    int white = 0;
    // The window is 68 by 48 pixels, 3264 in all. Each comparison adds 0 or 1, and more than 200
    // white pixels are wanted.
    for (int y = 40; y < 88; ++y)
        for (int x = 30; x < 98; ++x)
            white += a.at(x, y)[0] > 0.95f && a.at(x, y)[1] > 0.95f && a.at(x, y)[2] > 0.95f;
    EXPECT_GT(white, 200);
    EXPECT_LT(a.at(4, 4)[1], 0.9f);
}

TEST(AuthorPortraits, TheBuiltAlbumServesAPortraitPerAuthorInEveryFolder)
{
    testsupport::TempDir work("quibly-album-portraits");
    std::filesystem::path tree = work / "default";
    std::filesystem::copy(SyntheticAlbum::treeOnce(), tree, std::filesystem::copy_options::recursive);
    std::string address;
    for (const char* folder : {"512/etc", "2048/pvrtc"}) {
        nlohmann::json manifest = nlohmann::json::parse(FileSystem::readTextFile(tree / folder / "manifest.json"));
        std::string own = manifest["images"]["shapes"]["author"]["profile_image_url"].get<std::string>();
        EXPECT_EQ(own.rfind("portraits/", 0), 0u) << own;
        EXPECT_EQ(manifest["images"]["edited"]["author"]["profile_image_url"], own) << "one author, one portrait";
        platform::Bitmap portrait = platform::ImageCodec::decode(FileSystem::readFile(tree / folder / own));
        EXPECT_EQ(portrait.width, AuthorPortraits::kPortraitSide);
        address = own;
    }
    EXPECT_TRUE(AlbumLinter::lint(tree).empty());
    // The address found in the other folders is used for this one too, so it must be the same
    // throughout the album. Although several images share the portrait, its absence is to be
    // reported once.
    FileSystem::remove(tree / "1024/etc2" / address);
    std::vector<std::string> problems = AlbumLinter::lint(tree);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "1024/etc2/" + address + ": missing");
}

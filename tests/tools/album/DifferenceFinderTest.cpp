/*
 * Compares a scene with an altered copy and expects DifferenceFinder to return one rectangle for
 * each of three changes: a disc recoloured, one removed and one added.
 */
#include "SyntheticAlbum.h"

#include "album/diff/DifferenceFinder.h"

#include "platform/image/ImageCodec.h"

#include <gtest/gtest.h>

using namespace album;
using albumtest::Disc;
using albumtest::SyntheticAlbum;

TEST(DifferenceFinder, ProposesOneRectanglePerEditedPlaceDespiteJpegGrain)
{
    std::vector<Disc> discs = SyntheticAlbum::shapes();
    std::vector<Disc> edited = discs;
    edited[1].r = 0.9f, edited[1].g = 0.9f;        // recoloured
    edited.erase(edited.begin() + 3);              // removed (D)
    edited.push_back({540, 330, 18, 0.9f, 0.1f, 0.1f});  // added
    // Each picture is compressed on its own, so they also differ slightly where nothing was
    // edited. The count of 3 below fails if such grain is taken for a change.
    auto viaJpeg = [](const platform::Bitmap& bitmap) {
        return Raster::fromBitmap(platform::ImageCodec::decode(platform::ImageCodec::encodeJpeg(bitmap, 80)));
    };
    Raster original = viaJpeg(SyntheticAlbum::scene(600, 400, discs));
    Raster altered = viaJpeg(SyntheticAlbum::scene(600, 400, edited));

    std::vector<FoundDifference> found = DifferenceFinder::find(original, altered);
    ASSERT_EQ(found.size(), 3u);
    auto covers = [&](double x, double y, double r) {
        for (const auto& f : found)
            if (f.bounds.contains({x - r, y - r, 2 * r, 2 * r}))
                return true;
        return false;
    };
    EXPECT_TRUE(covers(300, 80, 24));
    EXPECT_TRUE(covers(110, 300, 28));
    EXPECT_TRUE(covers(540, 330, 18));
    // covers accepts a rectangle of any size around the disc, even the whole picture, so the width
    // needs a limit. The added disc, for example, spans only 36 pixels, from x = 522 to 558.
    for (const auto& f : found)
        EXPECT_LT(f.bounds.width, 100) << "a rectangle grew past its change";
}

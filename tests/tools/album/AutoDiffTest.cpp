#include "SyntheticAlbum.h"

#include "album/diff/AutoDiff.h"
#include "album/diff/NarrowestView.h"

#include <gtest/gtest.h>

using namespace album;
using albumtest::SyntheticAlbum;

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

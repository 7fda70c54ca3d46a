#include "SyntheticAlbum.h"

#include "album/imaging/Resampler.h"
#include "album/tree/AlbumLayout.h"
#include "album/tree/AlbumSources.h"
#include "album/tree/ImageFileBuilder.h"
#include "album/tree/PicturePair.h"

#include "game/data/ImageDataFile.h"
#include "platform/image/TextureContainer.h"

#include <gtest/gtest.h>

using namespace album;

// The files' pictures are the whole pair scaled, with the scaled altered picture's
// differences laid over the scaled original: made that way here, slowly and in floats,
// they give the very bytes the builder makes from the differences alone.
TEST(ImageFileBuilder, ScalingOnlyTheDifferencesGivesTheBytesOfScalingTheWholePictures)
{
    AlbumSources sources = AlbumSources::load(albumtest::SyntheticAlbum::sourcesOnce());
    PicturePair pair = PicturePair::make(sources.images.at("shapes"), false);
    ASSERT_FALSE(pair.differences.empty());
    // As a build does: the parts every dimension reads are kept, the altered picture goes.
    std::vector<int> dimensions(AlbumLayout::kDimensions.begin(), AlbumLayout::kDimensions.end());
    std::vector<AlteredPart> parts = ImageFileBuilder::alteredParts(pair, dimensions);
    PicturePair withoutAltered = pair;
    withoutAltered.altered = Raster();
    for (int dimension : AlbumLayout::kDimensions) {
        SCOPED_TRACE(dimension);
        int height = ImageFileBuilder::pictureHeight(pair, dimension), width = height * 3 / 2;
        Raster original = Resampler::resize(pair.original, width, height);
        Raster scaled = Resampler::resize(pair.altered, width, height);
        if (height == pair.original.height()) {
            original = pair.original;
            scaled = pair.altered;
        }
        Raster altered = original;
        double factor = double(height) / pair.original.height();
        for (const PairDifference& d : pair.differences) {
            display::Rectangle b = d.bounds.mapped(0, 0, factor).roundedOut().intersection({0, 0, double(width), double(height)});
            altered.paste(scaled.region(int(b.x), int(b.y), int(b.width), int(b.height)), int(b.x), int(b.y));
        }
        Raster stacked(width, 2 * height, 3);
        stacked.paste(original, 0, 0);
        stacked.paste(altered, 0, height);
        platform::Bytes expected = platform::TextureContainer::encode(stacked.toBitmap(), platform::TexturePayloadFormat::Jpeg,
                                                                      ImageFileBuilder::kJpegQuality);

        platform::Bytes file = ImageFileBuilder::build(pair, dimension).bytes;
        std::size_t container = game::ImageDataFile::parse(file).containerSize;
        EXPECT_TRUE(platform::Bytes(file.begin(), file.begin() + std::ptrdiff_t(container)) == expected);
        EXPECT_TRUE(ImageFileBuilder::build(withoutAltered, parts, dimension).bytes == file);
    }
}

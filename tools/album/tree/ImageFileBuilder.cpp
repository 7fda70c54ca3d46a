#include "album/tree/ImageFileBuilder.h"

#include "album/imaging/Resampler.h"

#include "game/data/Difference.h"
#include "game/data/ImageDataFile.h"
#include "platform/image/TextureContainer.h"

#include <algorithm>
#include <cmath>

namespace album {

int ImageFileBuilder::pictureHeight(const PicturePair& pair, int dimension)
{
    return std::min(dimension / 2, pair.original.height());
}

nlohmann::json ImageFileBuilder::differenceObject(const display::Rectangle& bounds, int rating)
{
    return game::Difference(bounds.x, bounds.y, bounds.width, bounds.height, rating).toObject();
}

ImageFile ImageFileBuilder::build(const PicturePair& pair, int dimension)
{
    int height = pictureHeight(pair, dimension), width = height * 3 / 2;
    ImageFile file;
    bool same = height == pair.original.height();
    file.original = same ? pair.original : Resampler::resize(pair.original, width, height);
    Raster scaled = same ? pair.altered : Resampler::resize(pair.altered, width, height);

    double factor = double(height) / pair.original.height();
    display::Rectangle picture{0, 0, double(width), double(height)};
    file.altered = file.original;
    nlohmann::json differences = nlohmann::json::array();
    for (const PairDifference& difference : pair.differences) {
        display::Rectangle bounds = difference.bounds.mapped(0, 0, factor).roundedOut().intersection(picture);
        file.altered.paste(scaled.region(int(bounds.x), int(bounds.y), int(bounds.width), int(bounds.height)), int(bounds.x),
                           int(bounds.y));
        differences.push_back(differenceObject(bounds, difference.rating));
    }

    Raster stacked(width, 2 * height, 3);
    stacked.paste(file.original, 0, 0);
    stacked.paste(file.altered, 0, height);
    platform::Bytes container =
        platform::TextureContainer::encode(stacked.toBitmap(), platform::TexturePayloadFormat::Jpeg, kJpegQuality);
    file.record = {{"width", width},
                   {"height", height},
                   {"safe_x", std::lround(pair.safeXRatio * width)},
                   {"differences", differences}};
    file.bytes = game::ImageDataFile::build(container, file.record);
    return file;
}

} // namespace album

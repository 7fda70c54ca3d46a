#include "album/tree/ImageFileBuilder.h"

#include "album/imaging/Resampler.h"

#include "game/data/Difference.h"
#include "game/data/ImageDataFile.h"
#include "platform/image/TextureContainer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace album {

int ImageFileBuilder::pictureHeight(const PicturePair& pair, int dimension)
{
    return std::min(dimension / 2, pair.original.height());
}

nlohmann::json ImageFileBuilder::differenceObject(const display::Rectangle& bounds, int rating)
{
    return game::Difference(bounds.x, bounds.y, bounds.width, bounds.height, rating).toObject();
}

ImageFile ImageFileBuilder::build(const PicturePair& pair, int dimension, platform::Bitmap& texture)
{
    int height = pictureHeight(pair, dimension), width = height * 3 / 2;
    bool same = height == pair.original.height();
    // Every byte is written below, so the buffer is only reshaped, never cleared.
    texture.width = width;
    texture.height = 2 * height;
    texture.pixels.resize(std::size_t(width) * std::size_t(2 * height) * 4);

    display::Rectangle picture{0, 0, double(width), double(height)};
    if (same)
        pair.original.copyToBitmap(0, 0, width, height, texture, 0, 0);
    else
        Resampler::resizePart(pair.original, width, height, picture, texture, 0, 0);
    std::memcpy(texture.pixel(0, height), texture.pixel(0, 0), std::size_t(width) * std::size_t(height) * 4);

    double factor = double(height) / pair.original.height();
    nlohmann::json differences = nlohmann::json::array();
    for (const PairDifference& difference : pair.differences) {
        display::Rectangle bounds = difference.bounds.mapped(0, 0, factor).roundedOut().intersection(picture);
        int x = int(bounds.x), y = int(bounds.y), w = int(bounds.width), h = int(bounds.height);
        if (w > 0 && h > 0) {
            if (same)
                pair.altered.copyToBitmap(x, y, w, h, texture, x, height + y);
            else
                Resampler::resizePart(pair.altered, width, height, bounds, texture, x, height + y);
        }
        differences.push_back(differenceObject(bounds, difference.rating));
    }

    platform::Bytes container =
        platform::TextureContainer::encode(texture, platform::TexturePayloadFormat::Jpeg, kJpegQuality);
    ImageFile file;
    file.record = {{"width", width},
                   {"height", height},
                   {"safe_x", std::lround(pair.safeXRatio * width)},
                   {"differences", differences}};
    file.bytes = game::ImageDataFile::build(container, file.record);
    return file;
}

} // namespace album

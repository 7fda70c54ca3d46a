#include "album/tree/ImageFileBuilder.h"

#include "album/imaging/Resampler.h"

#include "game/data/Difference.h"
#include "game/data/ImageDataFile.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/TextureContainer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace album {

namespace {

// One difference of the altered picture at the file's size, in 8 bits.
struct Patch {
    int x = 0;
    int y = 0;
    platform::Bitmap pixels;
};

} // namespace

int ImageFileBuilder::pictureHeight(const PicturePair& pair, int dimension)
{
    return std::min(dimension / 2, pair.original.height());
}

nlohmann::json ImageFileBuilder::differenceObject(const display::Rectangle& bounds, int rating)
{
    return game::Difference(bounds.x, bounds.y, bounds.width, bounds.height, rating).toObject();
}

ImageFile ImageFileBuilder::build(const PicturePair& pair, int dimension, platform::Bitmap& original)
{
    int height = pictureHeight(pair, dimension), width = height * 3 / 2;
    bool same = height == pair.original.height();
    // Every byte is written below, so the buffer is only reshaped, never cleared.
    original.width = width;
    original.height = height;
    original.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    display::Rectangle picture{0, 0, double(width), double(height)};
    if (same)
        pair.original.copyToBitmap(0, 0, width, height, original, 0, 0);
    else
        Resampler::resizePart(pair.original, width, height, picture, original, 0, 0);

    double factor = double(height) / pair.original.height();
    nlohmann::json differences = nlohmann::json::array();
    std::vector<Patch> patches;
    for (const PairDifference& difference : pair.differences) {
        display::Rectangle bounds = difference.bounds.mapped(0, 0, factor).roundedOut().intersection(picture);
        int x = int(bounds.x), y = int(bounds.y), w = int(bounds.width), h = int(bounds.height);
        if (w > 0 && h > 0) {
            Patch& patch = patches.emplace_back(Patch{x, y, platform::Bitmap(w, h)});
            if (same)
                pair.altered.copyToBitmap(x, y, w, h, patch.pixels, 0, 0);
            else
                Resampler::resizePart(pair.altered, width, height, bounds, patch.pixels, 0, 0);
        }
        differences.push_back(differenceObject(bounds, difference.rating));
    }

    // The stacked texture is never made: its upper half is the original, and a row of
    // the lower half is the original's row, with the patches that cross it laid over.
    std::vector<std::uint8_t> composed(std::size_t(width) * 4);
    auto row = [&](int y) -> const std::uint8_t* {
        if (y < height)
            return original.pixel(0, y);
        y -= height;
        const std::uint8_t* plain = original.pixel(0, y);
        bool copied = false;
        for (const Patch& patch : patches) {
            if (y < patch.y || y >= patch.y + patch.pixels.height)
                continue;
            if (!copied)
                std::memcpy(composed.data(), plain, composed.size());
            copied = true;
            std::memcpy(composed.data() + std::size_t(patch.x) * 4, patch.pixels.pixel(0, y - patch.y),
                        std::size_t(patch.pixels.width) * 4);
        }
        return copied ? composed.data() : plain;
    };
    platform::Bytes payload = platform::ImageCodec::encodeJpeg(width, 2 * height, row, kJpegQuality);
    ImageFile file;
    file.record = {{"width", width},
                   {"height", height},
                   {"safe_x", std::lround(pair.safeXRatio * width)},
                   {"differences", differences}};
    file.bytes = game::ImageDataFile::build(platform::TextureContainer::wrap(platform::TexturePayloadFormat::Jpeg, payload),
                                            file.record);
    return file;
}

} // namespace album

/*
 * Turns a picture pair into the bytes and the record of one image file. Parts are first cut from
 * the altered picture; build then scales the original, makes a patch from each part, and lets the
 * JPEG encoder fetch its rows through a callback that joins the two. Cutting and building work out
 * the same scaled bounds, so the dimension given to build must be among those the parts were cut
 * for.
 */
#include "album/tree/ImageFileBuilder.h"

#include "album/imaging/Resampler.h"

#include "game/data/Difference.h"
#include "game/data/ImageDataFile.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/TextureContainer.h"

#include <algorithm>
#include <cassert>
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

// Dimension 2048 gives 1024 for an original 1365 high, but 900 for one 900 high, so a picture is
// never enlarged.
int ImageFileBuilder::pictureHeight(const PicturePair& pair, int dimension)
{
    return std::min(dimension / 2, pair.original.height());
}

nlohmann::json ImageFileBuilder::differenceObject(const display::Rectangle& bounds, int rating)
{
    return game::Difference(bounds.x, bounds.y, bounds.width, bounds.height, rating).toObject();
}

namespace {

// A difference's bounds at a file's picture size, in whole pixels inside the picture.
display::Rectangle scaledBounds(const PairDifference& difference, const PicturePair& pair, int width, int height)
{
    // One factor from the heights serves both axes. At a factor of 0.5, a difference from x 101 to
    // 152 maps to 50.5 to 76 and is rounded outwards to 50 to 76; the intersection then cuts off
    // what the rounding pushed over the edge.
    double factor = double(height) / pair.original.height();
    return difference.bounds.mapped(0, 0, factor).roundedOut().intersection({0, 0, double(width), double(height)});
}

} // namespace

std::vector<AlteredPart> ImageFileBuilder::alteredParts(const PicturePair& pair, const std::vector<int>& dimensions)
{
    std::vector<AlteredPart> parts;
    for (const PairDifference& difference : pair.differences) {
        display::Rectangle reach;
        for (int dimension : dimensions) {
            int height = pictureHeight(pair, dimension), width = height * 3 / 2;
            display::Rectangle bounds = scaledBounds(difference, pair, width, height);
            // At the working size pixels are only copied, so the bounds are enough; scaling also
            // reads pixels around them, which the footprint takes in.
            display::Rectangle read = height == pair.original.height()
                                          ? bounds
                                          : Resampler::footprint(pair.altered.width(), pair.altered.height(), width,
                                                                 height, bounds);
            // One part covers what every dimension reads, so the same list serves all the builds.
            reach = reach.united(read);
        }
        // Each difference gets a part, because build matches the two lists by index.
        AlteredPart& part = parts.emplace_back();
        part.x = int(reach.x);
        part.y = int(reach.y);
        part.pixels = pair.altered.region(part.x, part.y, int(reach.width), int(reach.height));
    }
    return parts;
}

ImageFile ImageFileBuilder::build(const PicturePair& pair, int dimension)
{
    return build(pair, alteredParts(pair, {dimension}), dimension);
}

ImageFile ImageFileBuilder::build(const PicturePair& pair, const std::vector<AlteredPart>& parts, int dimension)
{
    int height = pictureHeight(pair, dimension), width = height * 3 / 2;
    // Chooses between copying and resampling for the original and the patches alike, by the same
    // test that alteredParts uses to size its parts.
    bool same = height == pair.original.height();
    display::Rectangle picture{0, 0, double(width), double(height)};
    // The original is made once in 8 bits: the encoder reads each of its rows twice, in
    // the upper half and under the lower half's patches.
    platform::Bitmap scaled(width, height);
    if (same)
        pair.original.copyToBitmap(0, 0, width, height, scaled, 0, 0);
    else
        Resampler::resizePart(pair.original, width, height, picture, scaled, 0, 0);

    assert(parts.size() == pair.differences.size() && "ImageFileBuilder::build: one part per difference");
    nlohmann::json differences = nlohmann::json::array();
    std::vector<Patch> patches;
    for (std::size_t i = 0; i < pair.differences.size(); ++i) {
        display::Rectangle bounds = scaledBounds(pair.differences[i], pair, width, height);
        int x = int(bounds.x), y = int(bounds.y), w = int(bounds.width), h = int(bounds.height);
        // Bounds cut down to nothing get no patch, but the difference still goes into the record.
        if (w > 0 && h > 0) {
            const AlteredPart& part = parts[i];
            Patch& patch = patches.emplace_back(Patch{x, y, platform::Bitmap(w, h)});
            // A part may begin left of or above the bounds, as it can serve several dimensions.
            // With x at 120 and part.x at 100, the copy starts at the part's column 20.
            if (same)
                part.pixels.copyToBitmap(x - part.x, y - part.y, w, h, patch.pixels, 0, 0);
            else
                Resampler::resizePart({part.pixels, part.x, part.y, pair.original.width(), pair.original.height()},
                                      width, height, bounds, patch.pixels, 0, 0);
        }
        // The record takes the rounded bounds, so it names exactly the area the patch covers.
        differences.push_back(differenceObject(bounds, pair.differences[i].rating));
    }

    // The stacked texture is never made: its upper half is the original, and a row of
    // the lower half is the original's row, with the patches that cross it laid over.
    std::vector<std::uint8_t> composed(std::size_t(width) * 4);
    // The returned pointer may lead into composed, which the next call can overwrite, so a row
    // must be used before another is asked for. With a height of 100, row 130 is row 30 of the
    // lower half.
    auto row = [&](int y) -> const std::uint8_t* {
        if (y < height)
            return scaled.pixel(0, y);
        y -= height;
        const std::uint8_t* plain = scaled.pixel(0, y);
        bool copied = false;
        for (const Patch& patch : patches) {
            if (y < patch.y || y >= patch.y + patch.pixels.height)
                continue;
            // The original's row is copied once, before the first patch on it; a second copy would
            // wipe out the patches already laid. Where patches overlap, the later one wins.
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
    // All values are in pixels of one picture, not of the stack: height is half the JPEG's height,
    // and a safe ratio of 0.4 at width 1024 is stored as 410.
    file.record = {{"width", width},
                   {"height", height},
                   {"safe_x", std::lround(pair.safeXRatio * width)},
                   {"differences", differences}};
    file.bytes = game::ImageDataFile::build(platform::TextureContainer::wrap(platform::TexturePayloadFormat::Jpeg, payload),
                                            file.record);
    return file;
}

} // namespace album

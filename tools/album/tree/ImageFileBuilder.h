#pragma once

#include "album/tree/PicturePair.h"

#include "platform/runtime/Bytes.h"

#include <nlohmann/json.hpp>

// Makes the image data file of one image for one image dimension: the working pair
// scaled to that dimension's picture size (half the dimension high, 3:2, never larger
// than the working pair), stacked original above altered in one texture container,
// followed by the data record. Differences are scaled with the pictures and rounded
// outwards to whole pixels; outside them the altered picture is the original again, so
// the scaling cannot leave a faint halo that the game would never show.
//
// Only the original is scaled whole; of the altered picture only the differences are
// (each as that part of the whole would be), and the encoder reads the lower half as
// the original's rows with those parts laid over. The original is made in a caller's
// 8-bit buffer, which a thread reuses for every file it builds.

namespace album {

struct ImageFile {
    platform::Bytes bytes;
    nlohmann::json record;
};

class ImageFileBuilder {
public:
    static constexpr int kJpegQuality = 90;

    static int pictureHeight(const PicturePair& pair, int dimension);
    // original: scratch space, any size; it holds the scaled original afterwards.
    static ImageFile build(const PicturePair& pair, int dimension, platform::Bitmap& original);
    static ImageFile build(const PicturePair& pair, int dimension)
    {
        platform::Bitmap original;
        return build(pair, dimension, original);
    }
    // The data record's form of one difference, in picture pixels.
    static nlohmann::json differenceObject(const display::Rectangle& bounds, int rating);
};

} // namespace album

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
// Only the original is scaled whole (into 8 bits, at the working size only converted);
// of the altered picture only the differences are scaled (each as that part of the
// whole would be), and the encoder reads the lower half as the original's rows with
// those parts laid over. So the files need no more of the altered picture than its
// parts around the differences: a build keeps those and lets the whole picture go.

namespace album {

struct ImageFile {
    platform::Bytes bytes;
    nlohmann::json record;
};

// The altered picture's pixels from (x, y) on that scaling one difference reads.
struct AlteredPart {
    int x = 0;
    int y = 0;
    Raster pixels;
};

class ImageFileBuilder {
public:
    static constexpr int kJpegQuality = 90;

    static int pictureHeight(const PicturePair& pair, int dimension);
    static ImageFile build(const PicturePair& pair, int dimension);
    // The parts of pair.altered that building at these dimensions reads, one per
    // difference in order.
    static std::vector<AlteredPart> alteredParts(const PicturePair& pair, const std::vector<int>& dimensions);
    // From the parts instead of pair.altered, which is not read.
    static ImageFile build(const PicturePair& pair, const std::vector<AlteredPart>& parts, int dimension);
    // The data record's form of one difference, in picture pixels.
    static nlohmann::json differenceObject(const display::Rectangle& bounds, int rating);
};

} // namespace album

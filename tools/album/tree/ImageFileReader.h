#pragma once

#include "album/imaging/Raster.h"
#include "platform/display/geom/Rectangle.h"

#include "platform/runtime/Bytes.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

// Reads an image data file back the way the game does (the shared image data codec and
// the texture container) and hands out what the tools need: the record's numbers, the
// two pictures cut from the stacked texture, and the differences. Inspect, sheet and
// lint use it, and the tests check with it that built files say what was built.

namespace album {

class ImageFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RecordDifference {
    display::Rectangle bounds;
    int rating = 2;
};

struct ReadImageFile {
    nlohmann::json record;
    int width = 0;
    int height = 0;
    double safeX = 0;
    std::vector<RecordDifference> differences;
    std::string payloadFormat;
    int textureWidth = 0;
    int textureHeight = 0;
    Raster original;
    Raster altered;
};

class ImageFileReader {
public:
    // Throws ImageFileError with the reason (the codec's own message where it has one).
    static ReadImageFile read(const platform::Bytes& bytes);
};

} // namespace album

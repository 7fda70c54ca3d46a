#pragma once

#include "platform/display/assets/AssetReader.h"

// The asset loader's reader for texture containers (".atf"), ranked ahead of the
// standard readers wherever the game loads album files. An image data file is a
// texture container with the image's data record behind it: the reader registers the
// record as the object "data" and the container as the loader's texture (named after
// the file). A container without a record is a plain texture (the thumbnail atlas).
//
// Files come from the album server: a damaged record block (lengths past the end, a
// broken zlib stream, text that is not JSON) fails the whole file with "Error
// processing binary image data: " and the reason, and no texture is made. Parsing is
// the shared codec's (ImageDataFile); the reader only decodes and stores.
//
// Each texture keeps its compressed container in memory (the JPEG, a small part of the
// decoded picture) and decodes it again after a lost GPU context, so the level shows
// the very pictures its differences were read with even when the album has meanwhile
// replaced or removed the file.
//
// A JPEG payload travels to the GPU band by band while it decodes (StreamedTexture), so
// when the loader completes the pictures are on the GPU already and the level's first
// frame uploads nothing.
//
// read() runs on the loader's worker thread and touches no game state.

namespace game {

class ImageDataFactory : public display::AssetReader {
public:
    static constexpr const char* EXTENSION = "atf";
    static constexpr const char* DATA_NAME = "data";

    bool canRead(const display::AssetFile& file) const override;
    Store read(const display::AssetFile& file) const override;
    Store readInParts(const display::AssetFile& file, const Part& part) const override;
};

} // namespace game

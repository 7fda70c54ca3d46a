#pragma once

#include "album/imaging/Raster.h"

#include "platform/runtime/Bytes.h"

#include <string>
#include <vector>

// The album's thumbnail atlas for one image dimension: one square thumbnail per image,
// showing the picture's full height centred on its safe centre (what the image viewer
// lays under the big picture while it loads), packed in a grid in one texture
// container, and the atlas XML naming each region by its image ID:
//   <TextureAtlas imagePath="thumbs.atf"><SubTexture name="ID" x y width height/>...
// Each thumbnail is framed by a pixel of its own edge so that filtering at the region's
// border never picks up a neighbour.

namespace album {

struct Thumbnail {
    std::string id;
    Raster picture;  // square, any size; scaled to the atlas's side
};

struct ThumbAtlasFiles {
    platform::Bytes texture;
    platform::Bytes xml;
};

class ThumbAtlas {
public:
    static constexpr int kJpegQuality = 90;
    static constexpr int kPadding = 1;

    // The thumbnail side at a dimension: an eighth of it.
    static int side(int dimension) { return dimension / 8; }
    // The square a thumbnail shows of a picture (width x height, safe centre safeX).
    static Raster square(const Raster& picture, double safeX, int side);
    static ThumbAtlasFiles build(const std::vector<Thumbnail>& thumbnails, int side);
};

} // namespace album

#pragma once

#include "album/imaging/Raster.h"
#include "platform/image/Bitmap.h"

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
//
// The grid is laid out for a number of images up front, so the threads that build the
// images each place their own thumbnail as soon as they have it; cells where no
// thumbnail was placed stay black.

namespace album {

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

    ThumbAtlas(std::size_t count, int side);

    // Cell index gets thumbnail (square, any size; scaled to the side). Threads may place
    // different cells at the same time.
    void place(std::size_t index, const Raster& thumbnail);
    // ids[i] names cell i.
    ThumbAtlasFiles files(const std::vector<std::string>& ids) const;

private:
    int cell() const { return side_ + 2 * kPadding; }

    int side_;
    int columns_;
    platform::Bitmap texture_;
};

} // namespace album

#pragma once

#include "album/diff/Edit.h"
#include "album/imaging/Raster.h"
#include "platform/display/geom/Rectangle.h"
#include "album/tree/ImageSource.h"

#include <string>
#include <vector>

// One image at its working size: the photo's crop scaled to the largest picture the
// album serves (1536 x 1024, or less for a photo too small to grow that far by at most
// 1.5 times), the altered copy, and the differences with their ratings. Every image
// dimension is scaled down from this pair, so all dimensions show the same differences.
//
// Outside its differences the altered copy is the original, pixel for pixel: what the
// game shows of it is exactly what the bounds cover, and `find` on a built file gives
// back those bounds.

namespace album {

struct PairDifference {
    display::Rectangle bounds;  // working pixels
    int rating = 2;
    double score = 0;
    std::string kind;  // edit kind, or "hand" for an edited copy
};

struct PicturePair {
    static constexpr int kLargestPictureHeight = 1024;
    static constexpr double kMaxUpscale = 1.5;

    Raster original;
    Raster altered;
    std::vector<PairDifference> differences;
    double safeXRatio = 0.5;
    // Where the working picture lies in the photo: photo = crop origin + working / scale.
    display::Rectangle crop;
    double scale = 1;
    // The edits that made the altered copy, in photo pixels (what `autodiff` prints).
    std::vector<Edit> edits;

    // harder: the generator's setting for bonus images. Throws SourceError.
    static PicturePair make(const ImageSource& source, bool harder);
    static int workingHeight(double cropHeight);
};

} // namespace album

#pragma once

#include "album/imaging/Raster.h"

// Lays a patch into a picture so that no edge shows: where the mask is zero the patch's
// colours are compared with the picture's, and that offset is spread smoothly over the
// inside of the mask (a membrane filled in by push-pull interpolation) before the patch
// is blended in. A cloned patch of lighter grass thus takes on the shade of the grass it
// lands in, the way gradient-domain cloning does, at a fraction of its cost.
//
// The mask must be zero along the patch's border: those pixels anchor the membrane.

namespace album {

class SeamlessClone {
public:
    // patch and mask are w x h; (x, y) is where the patch's top left lands in target.
    static void blend(Raster& target, const Raster& patch, const Raster& mask, int x, int y);
    // Fills the pixels whose weight is zero from those whose weight is one, smoothly.
    // Exposed for tests; values has any channel count, weights one channel.
    static void fillMembrane(Raster& values, const Raster& weights);
};

} // namespace album

#pragma once

#include "album/imaging/Raster.h"

// Soft masks (one-channel rasters, 0 = keep the picture, 1 = take the edit) in the shapes
// edits use. Every shape fades to exactly 0 before the mask's border, so a blend through
// it never shows a hard edge and the seamless clone finds a ring of known pixels.

namespace album {

class Mask {
public:
    // A superellipse filling a w x h box: solid inside `solid` of its radius, fading with a
    // smooth step to zero at `outer` (both fractions of the radius, outer < 1).
    static Raster ellipse(int width, int height, double solid = 0.6, double outer = 0.92);
    // Multiplies two masks of equal size.
    static Raster product(const Raster& a, const Raster& b);
    // The hard core of a soft mask: 1 where it is at least one half, 0 elsewhere.
    static Raster hardened(const Raster& soft);
};

} // namespace album

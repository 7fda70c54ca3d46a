#pragma once

#include "album/imaging/Raster.h"

// Smoothing for masks, saliency and change maps: three box passes per axis, which come
// within a few per cent of a Gaussian at a cost independent of the radius. Edges repeat
// their pixels.

namespace album {

class Blur {
public:
    // One box pass of the given radius (window 2r + 1) along both axes.
    static Raster box(const Raster& source, int radius);
    // Approximately Gaussian with the given standard deviation in pixels.
    static Raster gaussian(const Raster& source, double sigma);
};

} // namespace album

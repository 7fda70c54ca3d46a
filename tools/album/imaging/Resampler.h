#pragma once

#include "album/imaging/Raster.h"
#include "platform/display/geom/Rectangle.h"

// Scales pictures with a Lanczos-3 filter whose support widens with the reduction, so a
// 2048-pixel photo becomes a 384-pixel picture without aliasing and a small photo grows
// by up to 1.5 times without blocks. Separable: one horizontal and one vertical pass.
//
// The same source scaled twice to the same size gives the same values; the album's
// reproducible builds rely on that.

namespace album {

class Resampler {
public:
    // The source area (in source pixels, may be fractional) scaled to width x height.
    static Raster resize(const Raster& source, const display::Rectangle& area, int width, int height);
    static Raster resize(const Raster& source, int width, int height)
    {
        return resize(source, display::Rectangle{0, 0, double(source.width()), double(source.height())}, width, height);
    }
};

} // namespace album

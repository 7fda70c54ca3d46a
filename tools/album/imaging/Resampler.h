#pragma once

#include "album/imaging/Raster.h"
#include "platform/display/geom/Rectangle.h"
#include "platform/image/Bitmap.h"

// Scales pictures with a Lanczos-3 filter whose support widens with the reduction, so a
// 2048-pixel photo becomes a 384-pixel picture without aliasing and a small photo grows
// by up to 1.5 times without blocks. Separable: one horizontal and one vertical pass,
// run a few rows at a time, so that what lies between the passes stays small whatever
// the picture's size.
//
// The same source scaled twice to the same size gives the same values, and so does any
// part of it scaled alone (resizePart) or an 8-bit source read directly: the album's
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
    // An 8-bit picture's RGB, as resizing Raster::fromBitmap(source) would give it, without
    // the picture ever being held as floats.
    static Raster resize(const platform::Bitmap& source, const display::Rectangle& area, int width, int height);

    // Only part (whole output pixels) of source scaled to width x height, written as 8-bit
    // pixels into target with its top left at (x, y): the bytes that resize(source,
    // width, height).toBitmap() has there.
    static void resizePart(const Raster& source, int width, int height, const display::Rectangle& part,
                           platform::Bitmap& target, int x, int y);

    // pixels holds the window from (left, top) of a picture of width x height.
    struct Window {
        const Raster& pixels;
        int left;
        int top;
        int width;
        int height;
    };
    // The same from a window of the picture that holds the part's footprint.
    static void resizePart(const Window& source, int width, int height, const display::Rectangle& part,
                           platform::Bitmap& target, int x, int y);
    // The source pixels that scaling a picture of sourceWidth x sourceHeight to width x
    // height reads for part: the part's own area and the filter's reach around it.
    static display::Rectangle footprint(int sourceWidth, int sourceHeight, int width, int height,
                                        const display::Rectangle& part);
};

} // namespace album

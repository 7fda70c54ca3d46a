#pragma once

#include "album/imaging/Raster.h"
#include "platform/display/geom/Rectangle.h"

#include <string_view>

// Draws on a Raster for contact sheets: filled and outlined rectangles, dashed outlines
// and text in the built-in bitmap font, all clipped to the raster. Colours are RGB 0..1.

namespace album {

struct Rgb {
    float r, g, b;
};

class Canvas {
public:
    explicit Canvas(Raster& raster) : raster_(raster) {}

    void fill(const display::Rectangle& area, Rgb colour, float alpha = 1);
    void outline(const display::Rectangle& area, Rgb colour, int thickness);
    void dashedOutline(const display::Rectangle& area, Rgb colour, int thickness, int dash);
    // Text with its top left at (x, y), each font pixel drawn as scale x scale pixels.
    void text(int x, int y, std::string_view text, Rgb colour, int scale);

private:
    void dot(int x, int y, Rgb colour, float alpha = 1);
    Raster& raster_;
};

} // namespace album

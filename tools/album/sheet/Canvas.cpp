/*
 * Draws rectangles and text by setting single pixels of a borrowed raster. All drawing ends in
 * dot, which clips and blends, so the shapes need no bounds checks of their own. Pixels are
 * changed in place, so what is drawn later covers what was drawn earlier. The raster must outlive
 * the canvas and have at least three channels.
 */
#include "album/sheet/Canvas.h"

#include "album/sheet/BitmapFont.h"

#include <cmath>

namespace album {

void Canvas::dot(int x, int y, Rgb colour, float alpha)
{
    if (x < 0 || y < 0 || x >= raster_.width() || y >= raster_.height())
        return;
    float* p = raster_.at(x, y);
    const float c[3] = {colour.r, colour.g, colour.b};
    // With black at alpha 0.6, a value of 0.5 becomes 0.2.
    for (int i = 0; i < 3; ++i)
        p[i] = p[i] * (1 - alpha) + c[i] * alpha;
}

void Canvas::fill(const display::Rectangle& area, Rgb colour, float alpha)
{
    display::Rectangle r = area.roundedOut();
    for (int y = int(r.y); y < int(r.bottom()); ++y)
        for (int x = int(r.x); x < int(r.right()); ++x)
            dot(x, y, colour, alpha);
}

void Canvas::outline(const display::Rectangle& area, Rgb colour, int thickness)
{
    // A dash of 0 makes the line solid.
    dashedOutline(area, colour, thickness, 0);
}

void Canvas::dashedOutline(const display::Rectangle& area, Rgb colour, int thickness, int dash)
{
    display::Rectangle r = area.roundedOut();
    // Right and bottom become the last pixels inside, since the loops below include them.
    int left = int(r.x), top = int(r.y), right = int(r.right()) - 1, bottom = int(r.bottom()) - 1;
    // With dash 4, pixels 0 to 3 are drawn, 4 to 7 left out and 8 to 11 drawn again. Testing for 0
    // first avoids a division by zero.
    auto on = [dash](int i) { return dash <= 0 || (i / dash) % 2 == 0; };
    // Thickness grows inwards, so the outline never reaches beyond the rounded rectangle.
    for (int t = 0; t < thickness; ++t) {
        for (int x = left; x <= right; ++x)
            if (on(x - left)) {
                dot(x, top + t, colour);
                dot(x, bottom - t, colour);
            }
        for (int y = top; y <= bottom; ++y)
            if (on(y - top)) {
                dot(left + t, y, colour);
                dot(right - t, y, colour);
            }
    }
}

void Canvas::text(int x, int y, std::string_view text, Rgb colour, int scale)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        for (int row = 0; row < BitmapFont::kHeight; ++row) {
            std::uint8_t bits = BitmapFont::row(text[i], row);
            // Bit 4 is column 0, so bits 0x11 set the outer two columns. At scale 2 the second
            // character starts 12 pixels after the first, its advance of 6 doubled.
            for (int column = 0; column < BitmapFont::kWidth; ++column)
                if (bits & (0x10 >> column))
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            dot(x + (int(i) * BitmapFont::kAdvance + column) * scale + dx, y + row * scale + dy, colour);
        }
}

} // namespace album

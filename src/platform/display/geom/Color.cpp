/*
 * Colour arithmetic on packed RGB values, worked out one component at a time.
 */
#include "platform/display/geom/Color.h"

#include <algorithm>
#include <cmath>

namespace display::Color {

Rgb fromHsv(double hue, double saturation, double value)
{
    // Hue counts in whole turns and wraps: -0.25 becomes 0.75, so h is 4.5, sector 4 and f 0.5. At
    // full saturation and value that gives (128, 0, 255).
    hue = hue - std::floor(hue);
    double h = hue * 6;
    // A tiny negative hue can round up to exactly 1 above, making h 6; the remainder brings it
    // back to sector 0.
    int sector = int(h) % 6;
    double f = h - std::floor(h);
    double p = value * (1 - saturation), q = value * (1 - f * saturation), t = value * (1 - (1 - f) * saturation);
    double r = 0, g = 0, b = 0;
    switch (sector) {
    case 0: r = value, g = t, b = p; break;
    case 1: r = q, g = value, b = p; break;
    case 2: r = p, g = value, b = t; break;
    case 3: r = p, g = q, b = value; break;
    case 4: r = t, g = p, b = value; break;
    default: r = value, g = p, b = q; break;
    }
    auto byte = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return rgb(byte(r), byte(g), byte(b));
}

Rgb multiply(Rgb a, Rgb b)
{
    // Integer division rounds down: 128 times 128 gives 64, while 255 leaves the other component
    // unchanged.
    return rgb(red(a) * red(b) / 255, green(a) * green(b) / 255, blue(a) * blue(b) / 255);
}

Rgb interpolate(Rgb a, Rgb b, double ratio)
{
    // Overshooting curves may pass a ratio outside 0..1: components stay in range.
    auto mix = [ratio](int x, int y) { return std::clamp(int(std::lround(x + (y - x) * ratio)), 0, 255); };
    return rgb(mix(red(a), red(b)), mix(green(a), green(b)), mix(blue(a), blue(b)));
}

} // namespace display::Color

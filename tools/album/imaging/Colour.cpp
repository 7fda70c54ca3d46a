/*
 * Converts between RGB and a luma and chroma form, and does its comparing and recolouring there.
 * The functions hold no state and read three floats per colour; the two that write a colour do so
 * in place and do not clamp it, so a strong change can leave 0..1.
 */
#include "album/imaging/Colour.h"

#include <cmath>
#include <numbers>

namespace album {

YCbCr Colour::toYCbCr(const float* rgb)
{
    float y = luma(rgb);
    // The factors bring chroma to about -0.5..0.5: pure blue has a luma of 0.114, so its cb is
    // 0.886 * 0.564, or 0.5.
    return {y, (rgb[2] - y) * 0.564f, (rgb[0] - y) * 0.713f};
}

void Colour::fromYCbCr(const YCbCr& colour, float* rgb)
{
    rgb[0] = colour.y + 1.403f * colour.cr;
    rgb[1] = colour.y - 0.344f * colour.cb - 0.714f * colour.cr;
    rgb[2] = colour.y + 1.773f * colour.cb;
}

float Colour::difference(const float* a, const float* b)
{
    YCbCr p = toYCbCr(a), q = toYCbCr(b);
    float dy = p.y - q.y, dcb = p.cb - q.cb, dcr = p.cr - q.cr;
    return std::sqrt(dy * dy + 1.5f * (dcb * dcb + dcr * dcr));
}

float Colour::paintDifference(const float* a, const float* b)
{
    YCbCr p = toYCbCr(a), q = toYCbCr(b);
    float dy = p.y - q.y, dcb = p.cb - q.cb, dcr = p.cr - q.cr;
    // The halving is under the root, so a luma step of 0.2 alone counts as about 0.14.
    return std::sqrt(0.5f * dy * dy + 1.5f * (dcb * dcb + dcr * dcr));
}

float Colour::chroma(const float* rgb)
{
    YCbCr c = toYCbCr(rgb);
    return std::sqrt(c.cb * c.cb + c.cr * c.cr);
}

void Colour::adjust(float* rgb, double hueDegrees, double saturation, double lightness)
{
    YCbCr c = toYCbCr(rgb);
    double angle = hueDegrees * std::numbers::pi / 180.0;
    double cosA = std::cos(angle), sinA = std::sin(angle);
    double cb = (c.cb * cosA - c.cr * sinA) * saturation;
    double cr = (c.cb * sinA + c.cr * cosA) * saturation;
    // Lightening moves towards white and darkening towards black, so shading survives.
    double y = lightness >= 0 ? c.y + lightness * (1 - c.y) : c.y * (1 + lightness);
    fromYCbCr({float(y), float(cb), float(cr)}, rgb);
}

} // namespace album

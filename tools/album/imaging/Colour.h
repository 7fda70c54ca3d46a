#pragma once

// Colour arithmetic on RGB floats (0..1, sRGB-encoded). Recolouring works in YCbCr so
// that an object keeps its lightness and shading when its hue turns; differences are
// measured there too, with chroma weighted below luma as the eye weighs them.

namespace album {

struct YCbCr {
    float y = 0;
    float cb = 0;
    float cr = 0;
};

class Colour {
public:
    static YCbCr toYCbCr(const float* rgb);
    static void fromYCbCr(const YCbCr& colour, float* rgb);
    static float luma(const float* rgb) { return 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2]; }
    // Perceived difference of two RGB colours, 0 for equal, about 1 for black and white.
    static float difference(const float* a, const float* b);
    // How far two colours are from being the same paint: shading (luma) counts for
    // half as much, so the lit and the shaded side of a cup belong together.
    static float paintDifference(const float* a, const float* b);
    static float chroma(const float* rgb);
    // Turns the hue by the given degrees and scales the chroma; lightness in -1..1 moves
    // the luma towards black or white by that share.
    static void adjust(float* rgb, double hueDegrees, double saturation, double lightness);
};

} // namespace album

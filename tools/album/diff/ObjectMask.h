#pragma once

#include "album/imaging/Raster.h"
#include "platform/display/geom/Rectangle.h"

// Finds the thing inside a box the way the eye separates a post from the water around
// it: the box's rim is taken as background, a smooth surface (a quadratic in x and y) is
// fitted to it, and whatever differs from that surface by more than the rim's own grain
// is the object. An object is whole when the rim is plain background (the surface fits
// it: no horizon or boat runs through the box) and nothing of the object reaches it.
// Only whole objects are removed, copied, moved, mirrored or stretched, so no edit leaves
// half a boat.
//
// Masks are worked out on a copy of the box of a fixed size, so the same box gives the
// same mask on the small analysis picture and on the full-size one.

namespace album {

struct FoundObject {
    // Made only when asked for (ObjectMask::Masks::Make):
    Raster mask;           // box-sized, for clones: 0 on the rim, a little larger than the object
    Raster tight;          // box-sized: the object's own pixels, edged over a pixel or two
    display::Rectangle bounds;           // the object's pixels, in box pixels
    double contrast = 0;   // mean difference of the object's pixels from the background
    double share = 0;      // object pixels / pixels inside the rim
    double rimContact = 0; // share of the rim's inner edge that the object touches
    double rimError = 0;   // how far the rim strays from a smooth surface
    // The rim counts as plain when it strays from its surface by less than this. Moving
    // or copying an object needs a plain rim, or the clone carries clutter along; taking
    // a new colour only needs the object to stand out from its rim by three times as
    // much (an orange leaf on green moss).
    static constexpr double kPlainRim = 0.035;
    bool bounded() const { return share >= 0.03 && share <= 0.8 && rimContact < 0.03; }
    bool whole() const { return bounded() && rimError < kPlainRim; }
    bool standsOut() const { return bounded() && (rimError < kPlainRim || rimError < contrast / 3); }
    bool empty() const { return share < 0.015; }
};

class ObjectMask {
public:
    static constexpr int kWorkingSide = 128;

    // Judging a box needs the numbers only; rendering needs the masks too.
    enum class Masks { Skip, Make };
    // box: whole pixels inside the picture.
    static FoundObject find(const Raster& picture, const display::Rectangle& box, Masks masks = Masks::Skip);
    // Scales a mask to another size with bilinear sampling.
    static Raster resized(const Raster& mask, int width, int height);
    static Raster maximum(const Raster& a, const Raster& b);
    // What a clone blends through, made from an object's hard outline: grown by `grow`
    // pixels and softened, so that it is still solid at the object's own soft edge (no
    // ghost of the outline stays behind), and zero within rim / 2 of the border, where
    // the seamless clone takes its anchor.
    static Raster cloneMask(const Raster& hard, double grow, int rim);
};

} // namespace album

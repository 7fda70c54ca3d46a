#pragma once

#include "album/diff/EditRenderer.h"
#include "album/imaging/Raster.h"

#include <string>

// Tells a changed thing from a smudge, the way a player does at a glance: a difference
// is a thing that is gone, recoloured, moved, mirrored or grown, with the edges of a
// real object. Three measures of a rendered edit, each in the picture's pixels:
//   - spill: how much of the visible change lies more than a few pixels outside the
//     thing the edit names (a recolour running onto the leaves beside a trunk);
//   - fade: how wide the band is where the change is blended in part, per pixel of the
//     thing's outline (a change that fades out rather than ending at an edge);
//   - outline contrast: how much more the picture changes across the thing's outline
//     than it does anywhere in its box (no object under it: the outline follows no edge,
//     as around a darker patch of sky);
//   - pasted ground, for a copy laid as it is (through a drawn outline): how much of its
//     outline shows a visible edge between the ground it brought and the ground it
//     landed on (an outline round a group of reeds takes the water between them along);
//   - fill texture, for a removal: the fine detail of what covers the thing against that
//     of a ring around it (a fill from plain water over a field of reeds is a soft
//     blurred patch);
//   - fill source, for a removal: how much of its fill is taken from inside the thing's
//     own outline (a fill from closer than the thing is wide pulls the thing back into
//     its own place, as streaks of a removed seam).
// "A few pixels" grows with the picture: 6 in a picture 1024 pixels high, about a
// pixel and a half on a phone's screen, and never fewer than 3 (an edge's own
// anti-aliasing takes one or two).

namespace album {

struct OutlineVerdict {
    double spillShare = 0;    // share of the changed pixels beyond `allowance` of the thing
    double fadeWidth = 0;     // pixels
    double edgeContrast = 0;  // change across the outline / change across the box
    double allowance = 0;     // the few pixels, for this picture
    double pastedGround = 0;  // a copy's: share of its outline that is an edge of its own ground
    double fillDetail = 0;    // a removal's fill: its typical fine detail (the median)
    double ringDetail = 0;    // the same of a ring around it, before the edit
    double selfFill = 0;      // a removal's: share of its fill taken from inside the thing
    std::string fault;        // empty when the edit is a clean change of a thing
};

class OutlineJudge {
public:
    static constexpr double kMaxSpillShare = 0.1;
    static constexpr double kMinEdgeContrast = 1.15;

    // A fill with less than this share of its surroundings' fine detail is a blurred
    // patch, if the difference is one a player sees.
    static constexpr double kMinFillDetail = 0.5;

    // A copy with a visible edge of its own ground along more than this share of its
    // outline pastes a piece of ground.
    static constexpr double kMaxPastedGround = 0.1;

    // A removal that takes more than this share of its fill from inside the thing's
    // outline brings the thing back into its own place.
    static constexpr double kMaxSelfFill = 0.02;

    // A copy as it was laid: its blend weight, and where it landed and where its pixels
    // came from (the weight's top left, picture pixels).
    struct Patch {
        Raster weight;
        display::Point at;
        display::Point from;
    };

    static double allowance(int pictureHeight);
    // original and altered: whole pictures, the edit rendered into altered.
    static OutlineVerdict judge(const Raster& original, const Raster& altered, const EditFootprint& footprint);
    // Adds the fill-texture measures of a removal, whose fill's blend weight `weight`
    // lies at (x, y) in the pictures, and their fault, to a verdict that has none yet.
    // Adds the pasted-ground measure of a copy laid as it is, and its fault, to a verdict
    // that has none yet.
    static void judgeCopy(const Raster& original, const Raster& altered, const Patch& copy, OutlineVerdict& verdict);
    static void judgeFill(const Raster& original, const Raster& altered, const Raster& weight, int x, int y, OutlineVerdict& verdict);
    // Adds the fill-source measure of a removal, whose fill's blend weight `weight` lies
    // over the outline `named` of the same size and is taken from (dx, dy) pixels away,
    // and its fault, to a verdict that has none yet.
    static void judgeFillSource(const Raster& weight, const Raster& named, int dx, int dy, OutlineVerdict& verdict);
};

} // namespace album

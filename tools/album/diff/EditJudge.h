#pragma once

#include "album/diff/DifferenceRater.h"
#include "album/diff/Edit.h"
#include "album/imaging/Raster.h"

// Judges a proposed edit the way a puzzle maker looks at a draft:
//   - what is removed, copied, moved, mirrored or stretched is a whole object (nothing of
//     it reaches its box's rim), and a copy lands on an empty place;
//   - a recoloured region ends inside its box (no patch of a larger surface);
//   - after rendering, the change fades out before the edit's border (nothing cut off),
//     a removed object is gone and a copied one is there;
//   - a fill comes from a place with the same kind of surface as the one it covers.
// It then rates the change. Lower `flaws` is better; `acceptable` says whether the edit
// may be used at all.
//
// Renders into a scratch copy of the original that it restores after each judgement.

namespace album {

struct Judgement {
    bool acceptable = false;
    DifferenceScore score;
    double flaws = 0;
};

class EditJudge {
public:
    explicit EditJudge(const Raster& original);

    Judgement judge(const Edit& edit);

private:
    double surfaceMismatch(const display::Rectangle& area, double dx, double dy) const;

    const Raster& original_;
    Raster scratch_;
    Raster detail_;  // local detail energy, for comparing surfaces
};

} // namespace album

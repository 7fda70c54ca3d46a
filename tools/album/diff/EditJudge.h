#pragma once

#include "album/diff/DifferenceRater.h"
#include "album/diff/Edit.h"
#include "album/diff/OutlineJudge.h"
#include "album/imaging/Raster.h"

#include <string>

// Judges a proposed edit the way a puzzle maker looks at a draft:
//   - what is removed, copied, moved, mirrored or stretched is a whole object (nothing of
//     it reaches its box's rim), and a copy lands on an empty place;
//   - a recoloured region ends inside its box (no patch of a larger surface);
//   - after rendering, the change fades out before the edit's border (nothing cut off),
//     a removed object is gone and a copied one is there;
//   - a fill comes from a place with the same kind of surface as the one it covers;
//   - the change is a clean change of a thing (OutlineJudge): it ends at the thing's
//     edge, stays on it, and the thing is there to be seen.
// It then rates the change. Lower `flaws` is better; `acceptable` says whether the edit
// may be used at all, and `fault` why not.
//
// A draft of the generator meets every rule. An edit a puzzle maker placed by hand is
// held to what a player sees: a clean change of a thing, not cut off, visible; where
// the fill comes from and how plain the surroundings are are the maker's to choose.
//
// Renders into a scratch copy of the original that it restores after each judgement.

namespace album {

struct Judgement {
    bool acceptable = false;
    std::string fault;  // for people: "fades out over 14 pixels instead of ending at an edge"
    DifferenceScore score;
    OutlineVerdict outline;
    double flaws = 0;
};

enum class Scrutiny { Draft, Authored };

// Where a judged picture lies in the photo whose pixels an image's source writes its
// edits in: photo = origin + picture / scale (a working picture is a scaled crop).
struct PhotoPlacement {
    double x = 0;
    double y = 0;
    double scale = 1;
};

class EditJudge {
public:
    explicit EditJudge(const Raster& original);

    Judgement judge(const Edit& edit, Scrutiny scrutiny = Scrutiny::Draft);
    // An edit as an image's source holds it (photo pixels), judged on this picture as one
    // placed by hand: the source lint's judgement, and the last one autodiff's proposals
    // meet, so that what autodiff prints the lint passes.
    Judgement judgeWritten(const Edit& written, const PhotoPlacement& placement);

private:
    double surfaceMismatch(const display::Rectangle& area, double dx, double dy) const;

    const Raster& original_;
    Raster scratch_;
    Raster detail_;  // local detail energy, for comparing surfaces
};

} // namespace album

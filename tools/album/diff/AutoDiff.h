#pragma once

#include "album/diff/Edit.h"
#include "album/diff/EditJudge.h"
#include "album/imaging/Raster.h"

#include <cstdint>
#include <vector>

// Makes the differences of an image the way a puzzle maker would: a mix of removed,
// added, moved, recoloured, mirrored and stretched things, each a compact area of its
// own, easy ones large and bold, hard ones small and gentle. Most of them lie in the
// square that the narrowest screen shows, clear of its corner overlays, so a level always
// finds four; the easy ones go there first.
//
// Works on a small copy of the picture (a few hundred pixels high) and returns edits in
// the given picture's pixels. Each is an edit as an image's source will hold it (whole
// photo pixels) and passes the source lint's judgement in that form. The same picture,
// options and seed give the same edits.

namespace album {

struct AutoDiffOptions {
    int count = 10;
    std::uint64_t seed = 1;
    // Bonus images: fewer easy differences, more hard ones.
    bool harder = false;
    // The picture's safe centre, in its pixels; the visible square is centred on it.
    double safeX = 0;
    // Areas to leave alone (faces, writing), in the picture's pixels.
    std::vector<display::Rectangle> avoid;
    // Kinds to use; empty means all.
    std::vector<EditKind> kinds;
    // Where the picture lies in the photo that the edits will be written in.
    PhotoPlacement photo;
};

class AutoDiff {
public:
    static constexpr int kAnalysisHeight = 320;

    static std::vector<Edit> generate(const Raster& picture, const AutoDiffOptions& options);
};

} // namespace album

#pragma once

#include "album/diff/Edit.h"
#include "album/diff/SaliencyMap.h"
#include "album/diff/SeededRandom.h"
#include "album/imaging/Raster.h"

#include <optional>

// Drafts one edit of a given kind and difficulty on the analysis picture: where an object
// is (from the saliency map), how large the area is, where a clone comes from (the
// nearby place whose surroundings match best), how strong a recolour or stretch is.
// Drafts are cheap and many are thrown away; EditJudge picks among them.

namespace album {

enum class Tier { Easy, Normal, Hard };

class EditProposer {
public:
    // saliency: one map per tier, at that tier's object size.
    EditProposer(const Raster& picture, const SaliencyMap* saliency[3], bool colourful);

    std::optional<Edit> propose(EditKind kind, Tier tier, SeededRandom& random) const;

    // Area side lengths of a tier, as shares of the picture height.
    static double minSize(Tier tier);
    static double maxSize(Tier tier);

private:
    Rect areaAround(double x, double y, Tier tier, SeededRandom& random) const;
    // The box of the whole object nearest in size around (x, y), with a margin of
    // background around it, or none when there only is clutter.
    std::optional<Rect> fitObject(double x, double y, Tier tier) const;
    // The smallest box around (x, y) that holds the whole colour region there.
    std::optional<Rect> fitRegion(double x, double y, Tier tier, double tolerance) const;
    double ringDistance(const Rect& area, double dx, double dy) const;
    std::optional<Edit> proposeRemove(Tier tier, SeededRandom& random) const;
    std::optional<Edit> proposeAdd(Tier tier, SeededRandom& random) const;
    std::optional<Edit> proposeMove(Tier tier, SeededRandom& random) const;
    std::optional<Edit> proposeRecolour(Tier tier, SeededRandom& random) const;

    const Raster& picture_;
    const SaliencyMap* saliency_[3];
    bool colourful_;
};

} // namespace album

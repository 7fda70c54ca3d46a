#pragma once

#include "album/diff/Edit.h"
#include "album/diff/SaliencyMap.h"
#include "album/diff/Segmentation.h"
#include "album/diff/SeededRandom.h"
#include "album/imaging/Raster.h"

#include <optional>
#include <vector>

// Drafts one edit of a given kind and difficulty on the analysis picture. Things to
// change are the picture's segments of the tier's size (a hull, a cloud, a stone); each
// draft boxes one with a margin of its surroundings, and picks where a clone comes from
// (the nearby place whose surroundings match best), where an added copy goes (a plain
// place, from the saliency map), how far a hue turns or a thing grows. Drafts are cheap
// and many are thrown away; EditJudge picks among them.

namespace album {

enum class Tier { Easy, Normal, Hard };

class EditProposer {
public:
    EditProposer(const Raster& picture, const Segmentation& segmentation, const SaliencyMap& saliency, bool colourful);

    std::optional<Edit> propose(EditKind kind, Tier tier, SeededRandom& random) const;

    // Linear size of a tier's segments (square root of their pixels) as shares of the
    // picture height.
    static double minSize(Tier tier);
    static double maxSize(Tier tier);

private:
    const Segment* drawSegment(Tier tier, SeededRandom& random) const;
    display::Rectangle boxAround(const Segment& segment, double margin) const;
    double ringDistance(const display::Rectangle& area, double dx, double dy) const;
    std::optional<Edit> proposeRemove(const Segment& segment, SeededRandom& random) const;
    std::optional<Edit> proposeAdd(const Segment& segment, SeededRandom& random) const;
    std::optional<Edit> proposeMove(const Segment& segment, SeededRandom& random) const;
    std::optional<Edit> proposeRecolour(const Segment& segment, Tier tier, SeededRandom& random) const;
    // Makes the edit work on the segment's colour region: the tolerance whose region
    // comes closest to the segment without leaving the box. False when none does.
    bool selectRegion(Edit& edit, const Segment& segment, const display::Rectangle& box) const;

    const Raster& picture_;
    const SaliencyMap& saliency_;
    bool colourful_;
    std::vector<const Segment*> candidates_[3];
};

} // namespace album

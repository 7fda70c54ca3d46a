#pragma once

#include "album/diff/Edit.h"
#include "album/diff/ObjectMask.h"
#include "album/imaging/Raster.h"

// Applies edits to a picture. Patches always come from the untouched original, so edits
// that lie side by side never see each other's results, and an edit changes nothing
// outside its extent.
//
// Edits must already be in the picture's pixels (Edit::mapped).

namespace album {

class EditRenderer {
public:
    static void apply(const Raster& original, Raster& altered, const Edit& edit);
    // The colour region a recolour edit selects, as a found object (box-sized mask).
    static FoundObject recolourRegion(const Raster& original, const Rect& area, double tolerance);
};

} // namespace album

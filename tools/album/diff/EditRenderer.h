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

// What an edit did, for judging it: where it blended and how strongly, and where the
// thing it names lies, before and after.
struct EditFootprint {
    display::Rectangle extent;  // whole picture pixels: the edit's extent, rounded out
    Raster weight;              // extent-sized: the blend's weight, 0..1
    Raster object;              // extent-sized: the named thing where it is and where it went
    display::Rectangle namedBox;  // where the thing is in the original (for an added copy, its source)
    Raster named;               // namedBox-sized: its outline there
};

class EditRenderer {
public:
    // altered holds the picture's pixels from (left, top) on: the whole picture, or a
    // window of it that reaches a pixel or two past the edit's extent (what an edit
    // reads of it; all it changes lies inside the extent).
    static EditFootprint apply(const Raster& original, Raster& altered, const Edit& edit, int left = 0, int top = 0);
    // The object an edit works on, with its masks (box-sized), as its `mask` chooses.
    // Judging uses the same, so what is judged is what is rendered.
    static FoundObject objectOf(const Raster& original, const display::Rectangle& box, const Edit& edit);
    // The colour region of a box that holds the seed (picture pixels): the pixels
    // connected to it whose colour is like the seed's.
    static FoundObject colourRegion(const Raster& original, const display::Rectangle& box, double tolerance, double seedX,
                                    double seedY);
};

} // namespace album

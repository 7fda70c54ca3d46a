#pragma once

#include "album/imaging/Raster.h"
#include "platform/display/geom/Rectangle.h"

#include <string>
#include <vector>

// A contact sheet of one image, for the author to judge its differences: the original
// and the altered copy side by side as the player sees them, and below them the same
// pair with each difference framed in its rating's colour (easy green, normal amber,
// hard red) and labelled with its number, rating and kind. The square that the
// narrowest screen shows is outlined dashed.

namespace album {

struct SheetDifference {
    display::Rectangle bounds;
    int rating = 2;
    std::string label;  // e.g. the edit kind; may be empty
};

class ContactSheet {
public:
    static Raster draw(const std::string& title, const Raster& original, const Raster& altered,
                       const std::vector<SheetDifference>& differences, double safeX);
};

} // namespace album

#pragma once

#include "platform/display/scene/Mesh.h"

#include <memory>

namespace display {
class Texture;
}

// One pull of the paper rip: a band of torn paper over the full width, as high as the
// rows it covers, that serves only as a mask. Its plain upper part repeats the top line
// of the "ripped-paper" texture; the texture itself, whose lower edge is the torn
// outline, forms the band's lower edge. The visible ratio (0 to 1) pulls the band out
// from its left side: it uncovers its texture instead of stretching it, so the torn
// outline stays where it is while it comes into view.
//
// A strip narrower than the texture takes a window of the texture as wide as itself
// at a random offset, so the strips of one rip do not show the same tear. Without a
// texture the strip is a plain rectangle with a straight lower edge.
//
// Drawn with the mask style: the texture's transparency is the mask's shape, and the
// random vertex colour plays no part. Loop thread only.

namespace game {

class Strip : public display::Mesh {
public:
    Strip(double width, double height, std::shared_ptr<display::Texture> paper);

    double visibleRatio() const { return visibleRatio_; }
    void setVisibleRatio(double ratio);
    double upperHeight() const { return upperHeight_; }
    // The band's width when pulled out all the way: that of the texture or its window.
    double fullWidth() const { return fullWidth_; }
    double stripHeight() const { return height_; }

private:
    double visibleRatio_ = 0;
    double upperHeight_;
    double fullWidth_;
    double height_;
};

} // namespace game

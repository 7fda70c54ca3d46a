#pragma once

#include "album/imaging/Raster.h"
#include "platform/display/geom/Rectangle.h"

#include <vector>

// Splits a picture into regions of like colour by graph-based segmentation (pixels are
// joined along their weakest edges first, and two regions merge while the edge between
// them is no stronger than the variation inside them, with a bias of `scale` towards
// merging small regions). A boat's hull, a cloud, a cup's inside or a stone each come
// out as a region of their own, which is where a puzzle maker would look for things to
// change.

namespace album {

struct Segment {
    int label = 0;
    int pixels = 0;
    display::Rectangle bounds;           // pixel box
    float colour[3] = {0, 0, 0};
    double seedX = 0;      // a pixel of the segment near its middle
    double seedY = 0;
};

class Segmentation {
public:
    Segmentation(const Raster& picture, double scale, int minPixels);

    int labelAt(int x, int y) const { return labels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)]; }
    const std::vector<Segment>& segments() const { return segments_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_;
    int height_;
    std::vector<int> labels_;
    std::vector<Segment> segments_;
};

} // namespace album

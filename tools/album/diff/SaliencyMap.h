#pragma once

#include "album/diff/SeededRandom.h"
#include "album/imaging/Raster.h"

#include <vector>

// Where a picture has things in it at a given scale: the difference between the picture
// smoothed a little and smoothed a lot (a difference of Gaussians), so a boat on a lake
// or a stone in the grass stands out while open water and plain sky do not. The
// generator draws object centres from it and empty places from its inverse.

namespace album {

class SaliencyMap {
public:
    // objectSize in pixels: the size of the things to find.
    SaliencyMap(const Raster& picture, double objectSize);

    const Raster& values() const { return values_; }
    float at(int x, int y) const { return *values_.clamped(x, y); }
    // The map's value that a share of the picture lies below (0.5: the median).
    float quantile(double share) const;

    // Draws a point with a probability that grows with saliency (Objects) or falls with it
    // (Empty). Returns pixel coordinates.
    enum class Draw { Objects, Empty };
    void draw(SeededRandom& random, Draw kind, double& x, double& y) const;

private:
    Raster values_;
    std::vector<double> objectsCdf_;
    std::vector<double> emptyCdf_;
    std::vector<float> sorted_;
    static constexpr int kGrid = 2;  // draws pick among cells of kGrid x kGrid pixels
};

} // namespace album

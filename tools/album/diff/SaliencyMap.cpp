/*
 * Scores each pixel by how far its lightly smoothed colour differs from its heavily smoothed one,
 * then draws random points weighted by that score or against it. The constructor does all the
 * measuring: it keeps a sorted copy of the scores for quantiles and two running totals over grid
 * cells, and a draw looks up a random share of one total by binary search.
 */
#include "album/diff/SaliencyMap.h"

#include "album/imaging/Blur.h"
#include "album/imaging/Colour.h"

#include <algorithm>
#include <cmath>

namespace album {

SaliencyMap::SaliencyMap(const Raster& picture, double objectSize)
{
    Raster fine = Blur::gaussian(picture, std::max(0.8, objectSize * 0.06));
    Raster coarse = Blur::gaussian(picture, objectSize * 0.6);
    values_ = Raster(picture.width(), picture.height(), 1);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            *values_.at(x, y) = Colour::difference(fine.at(x, y), coarse.at(x, y));
    values_ = Blur::gaussian(values_, objectSize * 0.15);

    sorted_ = values_.data();
    std::sort(sorted_.begin(), sorted_.end());
    // Scaling by the 99th percentile keeps a few extreme pixels from flattening the rest, and the
    // floor avoids dividing by zero in a flat picture.
    float top = sorted_.empty() ? 1 : std::max(1e-6f, sorted_[std::size_t(double(sorted_.size() - 1) * 0.99)]);
    int cellsX = (picture.width() + kGrid - 1) / kGrid, cellsY = (picture.height() + kGrid - 1) / kGrid;
    double objects = 0, empty = 0;
    for (int cy = 0; cy < cellsY; ++cy)
        for (int cx = 0; cx < cellsX; ++cx) {
            double s = std::min(1.0, double(at(cx * kGrid, cy * kGrid)) / top);
            // The powers sharpen the choice: a score of 0.5 weighs 0.125 for objects and 0.0625
            // for empty places, against 1 at either extreme.
            objects += s * s * s;
            empty += (1 - s) * (1 - s) * (1 - s) * (1 - s);
            objectsCdf_.push_back(objects);
            emptyCdf_.push_back(empty);
        }
}

float SaliencyMap::quantile(double share) const
{
    if (sorted_.empty())
        return 0;
    return sorted_[std::size_t(std::clamp(share, 0.0, 1.0) * double(sorted_.size() - 1))];
}

void SaliencyMap::draw(SeededRandom& random, Draw kind, double& x, double& y) const
{
    const std::vector<double>& cdf = kind == Draw::Objects ? objectsCdf_ : emptyCdf_;
    double target = random.uniform() * cdf.back();
    std::size_t cell = std::size_t(std::upper_bound(cdf.begin(), cdf.end(), target) - cdf.begin());
    // Keeps the index in the list when no total exceeds the target.
    cell = std::min(cell, cdf.size() - 1);
    int cellsX = (values_.width() + kGrid - 1) / kGrid;
    x = (double(cell % std::size_t(cellsX)) + random.uniform()) * kGrid;
    y = (double(cell / std::size_t(cellsX)) + random.uniform()) * kGrid;
}

} // namespace album

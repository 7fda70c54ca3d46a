/*
 * Groups a picture's pixels into connected regions of similar colour. Neighbouring pixels are
 * linked by edges weighted by colour difference, and a disjoint-set forest merges along them from
 * weakest to strongest. A second pass over the same sorted edges absorbs regions that are too
 * small, and only then are labels, mean colours, boxes and seed points gathered, since a pixel's
 * root can change until merging ends.
 */
#include "album/diff/Segmentation.h"

#include "album/imaging/Blur.h"
#include "album/imaging/Colour.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace album {

namespace {

struct Edge {
    float weight;
    int a, b;
};

// Disjoint sets of pixels, each a tree named by its root. Size and inner hold good at roots only,
// so callers pass what find returns and look it up again after a join.
class Forest {
public:
    explicit Forest(int count) : parent_(std::size_t(count)), size_(std::size_t(count), 1), inner_(std::size_t(count), 0)
    {
        std::iota(parent_.begin(), parent_.end(), 0);
    }
    int find(int x)
    {
        while (parent_[std::size_t(x)] != x) {
            // Pointing each visited node at its grandparent shortens later searches without
            // changing any root.
            parent_[std::size_t(x)] = parent_[std::size_t(parent_[std::size_t(x)])];
            x = parent_[std::size_t(x)];
        }
        return x;
    }
    // Both arguments must be different roots, or the size would be counted twice. Hanging the
    // smaller tree under the larger keeps paths short. In the first pass edges arrive in rising
    // order, so the joining weight is also the largest used inside the merged region.
    void join(int a, int b, float weight)
    {
        if (size_[std::size_t(a)] < size_[std::size_t(b)])
            std::swap(a, b);
        parent_[std::size_t(b)] = a;
        size_[std::size_t(a)] += size_[std::size_t(b)];
        inner_[std::size_t(a)] = weight;
    }
    int size(int root) const { return size_[std::size_t(root)]; }
    float inner(int root) const { return inner_[std::size_t(root)]; }

private:
    std::vector<int> parent_;
    std::vector<int> size_;
    std::vector<float> inner_;
};

} // namespace

Segmentation::Segmentation(const Raster& source, double scale, int minPixels)
    : width_(source.width()), height_(source.height())
{
    // The smoothing only steadies the edge weights against grain; the mean colours below come from
    // the unsmoothed source.
    Raster picture = Blur::gaussian(source, 0.8);
    int w = width_, h = height_;
    std::vector<Edge> edges;
    edges.reserve(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int p = y * w + x;
            // Four of the eight directions are enough, as the neighbour on the opposite side adds
            // the other four; each pair is listed once.
            const int steps[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
            for (const auto& s : steps) {
                int nx = x + s[0], ny = y + s[1];
                if (nx >= w || ny < 0 || ny >= h)
                    continue;
                edges.push_back({Colour::difference(picture.at(x, y), picture.at(nx, ny)), p, ny * w + nx});
            }
        }
    // Ties are broken by position, so the result does not depend on the sort's whims.
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) {
        return l.weight != r.weight ? l.weight < r.weight : (l.a != r.a ? l.a < r.a : l.b < r.b);
    });

    Forest forest(w * h);
    // The bias shrinks as a region grows: at scale 0.5 a lone pixel accepts an edge of up to 0.5,
    // while 100 pixels with an inner weight of 0.02 accept only 0.025.
    auto threshold = [&](int root) { return forest.inner(root) + float(scale / forest.size(root)); };
    for (const Edge& e : edges) {
        int a = forest.find(e.a), b = forest.find(e.b);
        if (a != b && e.weight <= std::min(threshold(a), threshold(b)))
            forest.join(a, b, e.weight);
    }
    // Weakest edges still come first, so a small region tends to join a neighbour of like colour.
    // Afterwards no region is below minPixels unless it is the whole picture.
    for (const Edge& e : edges) {
        int a = forest.find(e.a), b = forest.find(e.b);
        if (a != b && (forest.size(a) < minPixels || forest.size(b) < minPixels))
            forest.join(a, b, std::max(forest.inner(a), forest.inner(b)));
    }

    labels_.assign(std::size_t(w) * std::size_t(h), -1);
    std::vector<int> labelOfRoot(std::size_t(w) * std::size_t(h), -1);
    struct Sums {
        double colour[3] = {0, 0, 0};
        double x = 0, y = 0;
        int left, top, right, bottom;
    };
    std::vector<Sums> sums;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int root = forest.find(y * w + x);
            int& label = labelOfRoot[std::size_t(root)];
            if (label < 0) {
                // Labels follow the scan order of each region's first pixel and double as indexes
                // into both segments_ and sums, which must grow together.
                label = int(segments_.size());
                segments_.push_back({});
                segments_.back().label = label;
                sums.push_back({{0, 0, 0}, 0, 0, x, y, x, y});
            }
            labels_[std::size_t(y) * std::size_t(w) + std::size_t(x)] = label;
            Segment& segment = segments_[std::size_t(label)];
            Sums& s = sums[std::size_t(label)];
            ++segment.pixels;
            const float* c = source.at(x, y);
            for (int i = 0; i < 3; ++i)
                s.colour[i] += c[i];
            s.x += x;
            s.y += y;
            s.left = std::min(s.left, x);
            s.right = std::max(s.right, x);
            s.top = std::min(s.top, y);
            s.bottom = std::max(s.bottom, y);
        }
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        Segment& segment = segments_[i];
        const Sums& s = sums[i];
        for (int c = 0; c < 3; ++c)
            segment.colour[c] = float(s.colour[c] / segment.pixels);
        // Left and right are both inside the region, so a single pixel has a width of 1.
        segment.bounds = {double(s.left), double(s.top), double(s.right - s.left + 1), double(s.bottom - s.top + 1)};
        // The segment's pixel nearest its centroid: a seed that lies inside even a crescent.
        double cx = s.x / segment.pixels, cy = s.y / segment.pixels, best = 1e18;
        for (int y = s.top; y <= s.bottom; ++y)
            for (int x = s.left; x <= s.right; ++x)
                if (labelAt(x, y) == segment.label) {
                    double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                    if (d < best) {
                        best = d;
                        segment.seedX = x + 0.5;
                        segment.seedY = y + 0.5;
                    }
                }
    }
}

} // namespace album

/*
 * Separates an object from its surroundings inside a box and turns it into masks. find scales the
 * box to a working size, fits a quadratic surface per channel to its rim, and marks the inner
 * pixels that stray from it by more than a threshold drawn from the rim itself. When masks are
 * wanted, the marked pixels are softened directly or through cloneMask at working size, then
 * scaled back to the box with resized.
 */
#include "album/diff/ObjectMask.h"

#include "album/imaging/Blur.h"
#include "album/imaging/Colour.h"
#include "album/imaging/Resampler.h"

#include <algorithm>
#include <cmath>

namespace album {

namespace {

// Solves the 6 x 6 normal equations for three right-hand sides by Gaussian elimination
// with partial pivoting; a singular system leaves the remaining coefficients at zero.
void solveNormalEquations(double (&a)[6][6], double (&b)[3][6], double (&x)[3][6])
{
    for (int col = 0; col < 6; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 6; ++row)
            if (std::abs(a[row][col]) > std::abs(a[pivot][col]))
                pivot = row;
        // A column with no usable pivot is skipped; back substitution tests the same 1e-12 limit
        // on the diagonal and sets that coefficient to zero instead of dividing by it.
        if (std::abs(a[pivot][col]) < 1e-12)
            continue;
        std::swap(a[col], a[pivot]);
        for (auto& rhs : b)
            std::swap(rhs[col], rhs[pivot]);
        for (int row = col + 1; row < 6; ++row) {
            double f = a[row][col] / a[col][col];
            for (int k = col; k < 6; ++k)
                a[row][k] -= f * a[col][k];
            for (auto& rhs : b)
                rhs[row] -= f * rhs[col];
        }
    }
    for (int c = 0; c < 3; ++c)
        for (int row = 5; row >= 0; --row) {
            if (std::abs(a[row][row]) < 1e-12) {
                x[c][row] = 0;
                continue;
            }
            double sum = b[c][row];
            for (int k = row + 1; k < 6; ++k)
                sum -= a[row][k] * x[c][k];
            x[c][row] = sum / a[row][row];
        }
}

} // namespace

Raster ObjectMask::resized(const Raster& mask, int width, int height)
{
    Raster out(width, height, 1);
    double sx = double(mask.width()) / width, sy = double(mask.height()) / height;
    // Pixel centres are mapped, not corners: halving 128 pixels to 64 makes output pixel 0 sample
    // at 1.0, midway between the centres of source pixels 0 and 1.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mask.sample((x + 0.5) * sx, (y + 0.5) * sy, out.at(x, y));
    return out;
}

Raster ObjectMask::maximum(const Raster& a, const Raster& b)
{
    // Both masks must be the same size: b is read at each index of a without a check.
    Raster out = a;
    for (std::size_t i = 0; i < out.data().size(); ++i)
        out.data()[i] = std::max(out.data()[i], b.data()[i]);
    return out;
}

Raster ObjectMask::cloneMask(const Raster& hard, double grow, int rim)
{
    int w = hard.width(), h = hard.height();
    int radius = std::max(1, int(std::lround(grow)));
    Raster grown = Blur::box(hard, radius);
    // The cut is low, so a pixel outside the outline turns solid once a small part of its window
    // holds object.
    for (float& v : grown.data())
        v = v > 0.02f ? 1.0f : 0.0f;
    Raster soft = Blur::gaussian(grown, radius * 0.8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int distance = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
            // With a rim of 15, rim / 2 is 7: the factor is 0 up to 7 pixels from the border, 3/7
            // at 10 and 1 from 14 on.
            float fade = std::clamp(float(distance - rim / 2) / float(std::max(1, rim / 2)), 0.0f, 1.0f);
            *soft.at(x, y) *= fade;
        }
    return soft;
}

FoundObject ObjectMask::find(const Raster& picture, const display::Rectangle& box, Masks masks)
{
    display::Rectangle r = box.roundedOut();
    int bw = std::max(1, int(r.width)), bh = std::max(1, int(r.height));
    // The shorter side becomes 128 and the shape is kept: a 64 x 256 box gets factor 2 and is
    // worked on at 128 x 512.
    double factor = double(kWorkingSide) / std::min(bw, bh);
    int w = std::max(8, int(std::lround(bw * factor))), h = std::max(8, int(std::lround(bh * factor)));
    Raster region = Resampler::resize(picture, r, w, h);
    region = Blur::gaussian(region, 0.8);

    int rim = std::max(3, int(std::lround(std::min(w, h) * 0.12)));
    auto onRim = [&](int x, int y) { return x < rim || y < rim || x >= w - rim || y >= h - rim; };

    // Least squares of a quadratic surface per channel over the (smoothed) rim.
    Raster smooth = Blur::gaussian(region, rim / 2.0);
    double normal[6][6] = {}, rhs[3][6] = {};
    auto terms = [&](int x, int y, double t[6]) {
        // Coordinates run from -1 to 1 whatever the box's size, which keeps the six terms of
        // similar magnitude and the pivot limit meaningful.
        double u = (x + 0.5) / w * 2 - 1, v = (y + 0.5) / h * 2 - 1;
        t[0] = 1, t[1] = u, t[2] = v, t[3] = u * u, t[4] = u * v, t[5] = v * v;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Inner pixels stay out of the sums, so an object well inside the rim does not pull
            // the surface towards its own colour.
            if (!onRim(x, y))
                continue;
            double t[6];
            terms(x, y, t);
            const float* p = smooth.at(x, y);
            for (int a = 0; a < 6; ++a) {
                for (int b = 0; b < 6; ++b)
                    normal[a][b] += t[a] * t[b];
                for (int c = 0; c < 3; ++c)
                    rhs[c][a] += t[a] * p[c];
            }
        }
    double coefficients[3][6] = {};
    solveNormalEquations(normal, rhs, coefficients);
    Raster background(w, h, 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double t[6];
            terms(x, y, t);
            float* out = background.at(x, y);
            for (int c = 0; c < 3; ++c) {
                double value = 0;
                for (int a = 0; a < 6; ++a)
                    value += coefficients[c][a] * t[a];
                out[c] = float(value);
            }
        }

    // The rim's grain (pixels against their smoothed selves) and its fit.
    double grain = 0, fit = 0;
    long rimPixels = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (onRim(x, y)) {
                double g = Colour::difference(region.at(x, y), smooth.at(x, y));
                double f = Colour::difference(smooth.at(x, y), background.at(x, y));
                grain += g * g;
                fit += f * f;
                ++rimPixels;
            }
    grain = std::sqrt(grain / double(std::max(1L, rimPixels)));
    double rimError = std::sqrt(fit / double(std::max(1L, rimPixels)));
    // A grainy or uneven rim raises the bar: grain 0.01 and rim error 0.04 give max(0.06, 0.03,
    // 0.08) = 0.08.
    float threshold = float(std::max({0.06, 3.0 * grain, 2.0 * rimError}));

    Raster object(w, h, 1);
    long inside = 0, objectPixels = 0, edge = 0, edgeTouched = 0;
    double contrast = 0;
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = rim; y < h - rim; ++y)
        for (int x = rim; x < w - rim; ++x) {
            double d = Colour::difference(region.at(x, y), background.at(x, y));
            bool on = d > threshold;
            contrast += on ? d : 0;
            if (on) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            *object.at(x, y) = on ? 1.0f : 0.0f;
            ++inside;
            objectPixels += on;
            bool atEdge = x < rim + 2 || y < rim + 2 || x >= w - rim - 2 || y >= h - rim - 2;
            edge += atEdge;
            edgeTouched += atEdge && on;
        }

    FoundObject found;
    found.rimError = rimError;
    found.contrast = objectPixels ? contrast / double(objectPixels) : 0;
    // right and bottom are inclusive, hence the + 1, and dividing by factor returns to box pixels:
    // at factor 2, columns 20 to 59 become left 10, width 20.
    if (right >= 0)
        found.bounds = {left / factor, top / factor, (right - left + 1) / factor, (bottom - top + 1) / factor};
    found.share = inside ? double(objectPixels) / double(inside) : 0;
    found.rimContact = edge ? double(edgeTouched) / double(edge) : 0;
    if (masks == Masks::Skip)
        return found;
    found.tight = resized(Blur::gaussian(object, 0.7), bw, bh);
    // The growth is at least two box pixels and at least 3 % of the shorter working side: at
    // factor 0.5 that is max(1, 3.84), which cloneMask rounds to 4.
    found.mask = resized(cloneMask(object, std::max(2 * factor, 0.03 * std::min(w, h)), rim), bw, bh);
    return found;
}

} // namespace album

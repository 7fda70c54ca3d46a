/*
 * Pastes a patch into a picture so that its colours meet the surroundings without a seam. Where
 * the mask is almost zero, blend records target minus patch as a known offset; fillMembrane
 * spreads those offsets smoothly over the rest through a pyramid of halved levels; blend then adds
 * them to the patch and mixes by the mask. All offsets are read before the target is first
 * written.
 */
#include "album/imaging/SeamlessClone.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace album {

namespace {

constexpr float kKnownBelow = 0.002f;

struct Level {
    Raster values;  // premultiplied by weight while pulling, plain after
    Raster weights;
};

} // namespace

void SeamlessClone::fillMembrane(Raster& values, const Raster& weights)
{
    int channels = values.channels();
    std::vector<Level> levels;
    // Level 0 is a copy, so the caller's values stay untouched until the end.
    levels.push_back({values, weights});
    // Pull: halve until one pixel remains, averaging the known values.
    while (levels.back().values.width() > 1 || levels.back().values.height() > 1) {
        const Level& fine = levels.back();
        // Rounding up keeps an odd last column or row: 5 becomes 3, then 2, then 1.
        int w = (fine.values.width() + 1) / 2, h = (fine.values.height() + 1) / 2;
        Level coarse{Raster(w, h, channels), Raster(w, h, 1)};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float sum[4] = {0, 0, 0, 0};
                float weight = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        int fx = 2 * x + dx, fy = 2 * y + dy;
                        if (fx >= fine.values.width() || fy >= fine.values.height())
                            continue;
                        float wv = *fine.weights.at(fx, fy);
                        const float* v = fine.values.at(fx, fy);
                        for (int c = 0; c < channels; ++c)
                            sum[c] += v[c] * wv;
                        weight += wv;
                    }
                float* out = coarse.values.at(x, y);
                for (int c = 0; c < channels; ++c)
                    out[c] = weight > 0 ? sum[c] / weight : 0;
                *coarse.weights.at(x, y) = std::min(1.0f, weight);
            }
        // fine refers into levels and may dangle once this grows the vector.
        levels.push_back(std::move(coarse));
    }
    // Push: from coarse to fine, fill what a level does not know from the level above.
    for (std::size_t i = levels.size() - 1; i-- > 0;) {
        Level& fine = levels[i];
        const Level& coarse = levels[i + 1];
        for (int y = 0; y < fine.values.height(); ++y)
            for (int x = 0; x < fine.values.width(); ++x) {
                float w = *fine.weights.at(x, y);
                if (w >= 1)
                    continue;
                float up[4];
                // Fine x = 3 lands at 1.75, which mixes 3/4 of coarse pixel 1 with 1/4 of pixel 2.
                coarse.values.sample((x + 0.5) / 2.0, (y + 0.5) / 2.0, up);
                float* v = fine.values.at(x, y);
                for (int c = 0; c < channels; ++c)
                    v[c] = v[c] * w + up[c] * (1 - w);
            }
    }
    values = std::move(levels.front().values);
}

void SeamlessClone::blend(Raster& target, const Raster& patch, const Raster& mask, int x, int y)
{
    int w = patch.width(), h = patch.height();
    Raster offsets(w, h, 3);
    Raster known(w, h, 1);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            if (*mask.at(i, j) > kKnownBelow)
                continue;
            const float* t = target.clamped(x + i, y + j);
            const float* p = patch.at(i, j);
            float* o = offsets.at(i, j);
            for (int c = 0; c < 3; ++c)
                o[c] = t[c] - p[c];
            *known.at(i, j) = 1;
        }
    // If no pixel is known, every offset stays 0 and the patch is blended with its own colours.
    fillMembrane(offsets, known);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            int tx = x + i, ty = y + j;
            if (tx < 0 || ty < 0 || tx >= target.width() || ty >= target.height())
                continue;
            float m = *mask.at(i, j);
            if (m <= 0)
                continue;
            float* t = target.at(tx, ty);
            const float* p = patch.at(i, j);
            const float* o = offsets.at(i, j);
            // With target 0.5, patch 0.4, offset 0.2 and m 0.5, the result is 0.55.
            for (int c = 0; c < 3; ++c)
                t[c] = t[c] * (1 - m) + std::clamp(p[c] + o[c], 0.0f, 1.0f) * m;
        }
}

} // namespace album

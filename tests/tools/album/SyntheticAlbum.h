#pragma once

#include "album/imaging/Raster.h"

#include "platform/image/Bitmap.h"

#include <filesystem>
#include <string>
#include <vector>

// Pictures and album sources made in code for the album tool's tests: a gradient
// "landscape" with soft-edged discs on it (objects the edits can find), and a sources
// folder of three images whose edits are known, so tests can say where each difference
// must be.

namespace albumtest {

struct Disc {
    double x, y, radius;
    float r, g, b;
};

class SyntheticAlbum {
public:
    static platform::Bitmap scene(int width, int height, const std::vector<Disc>& discs);
    // 600 x 400 with seven discs, the photo of the sample sources.
    static std::vector<Disc> shapes();
    // Many small discs, for the generator.
    static std::vector<Disc> crowd(int count, unsigned seed);

    // Writes album.json, credits.json, photos/ and images/ below root: "shapes" and
    // "shapes-b" (standard, made by edits), "edited" (bonus, a hand-edited copy).
    static void writeSources(const std::filesystem::path& root);

    // The sources and the tree built from them, made once per build of the test binary
    // (BuildCache); tests that change one work on a copy.
    static const std::filesystem::path& sourcesOnce();
    static const std::filesystem::path& treeOnce();
};

} // namespace albumtest

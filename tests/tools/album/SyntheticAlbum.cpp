/*
 * Makes the small album the tests work on, from drawn discs instead of photographs. scene() paints
 * a list of discs on a shaded sky; writeSources() draws one with the discs of shapes(), and writes
 * it with its hand-edited copy, the image descriptions, the album list and the credits.
 * sourcesOnce() keeps those sources in a cached folder, and treeOnce() builds the album from them,
 * so asking for the tree brings about the sources as well. crowd() stands apart and scatters discs
 * for tests that need many.
 */
#include "SyntheticAlbum.h"

#include "support/BuildCache.h"

#include "album/tree/AlbumBuilder.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace albumtest {

// Works pixel by pixel: the sky's colour first, then each disc over it in list order, so a later
// disc covers an earlier one.
platform::Bitmap SyntheticAlbum::scene(int width, int height, const std::vector<Disc>& discs)
{
    platform::Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double t = double(y) / height;
            // The sky runs from (0.55, 0.7, 0.9) at the top to nearly (0.75, 0.6, 0.4) at the
            // bottom. Its slow change keeps the ground from being one flat colour.
            double c[3] = {0.55 + 0.2 * t, 0.7 - 0.1 * t, 0.9 - 0.5 * t};
            for (const Disc& d : discs) {
                double distance = std::hypot(x + 0.5 - d.x, y + 0.5 - d.y);
                // Softens the rim over one pixel: with radius 28 the cover is 1 up to a distance
                // of 27.5, a half at 28 and 0 from 28.5 on.
                double cover = std::clamp(d.radius + 0.5 - distance, 0.0, 1.0);
                double paint[3] = {d.r, d.g, d.b};
                for (int i = 0; i < 3; ++i)
                    c[i] = c[i] * (1 - cover) + paint[i] * cover;
            }
            std::uint8_t* p = bitmap.pixel(x, y);
            // Rounded to the nearest byte; a bare cast would cut the fraction off and darken the
            // picture.
            for (int i = 0; i < 3; ++i)
                p[i] = std::uint8_t(std::lround(std::clamp(c[i], 0.0, 1.0) * 255));
            p[3] = 255;
        }
    return bitmap;
}

// The order and the places both matter: writeSources() changes discs by index, and the edits'
// boxes here and in the tests are laid round these centres.
std::vector<Disc> SyntheticAlbum::shapes()
{
    return {
        {90, 90, 28, 0.85f, 0.15f, 0.1f},   // A, red
        {300, 80, 24, 0.1f, 0.2f, 0.8f},    // B, blue
        {500, 90, 30, 0.95f, 0.85f, 0.1f},  // C, yellow
        {110, 300, 28, 0.1f, 0.6f, 0.15f},  // D, green
        {320, 300, 26, 0.5f, 0.1f, 0.6f},   // E, purple
        {200, 200, 20, 0.95f, 0.5f, 0.05f}, // F, orange
        {420, 200, 22, 0.1f, 0.8f, 0.8f},   // G, cyan
    };
}

// Draws random discs and keeps those that stand clear of all kept before. The same seed gives the
// same list. The count must be one that fits, since the loop ends only when enough discs are
// placed.
std::vector<Disc> SyntheticAlbum::crowd(int count, unsigned seed)
{
    std::vector<Disc> discs;
    unsigned state = seed;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits divided by 2^24 give a value from 0 to just below 1.
        return double(state >> 8) / double(1u << 24);
    };
    while (int(discs.size()) < count) {
        // Values in braces are evaluated from left to right, so the draws go to the fields in a
        // fixed order. Centres stay 40 pixels inside a 900 x 600 picture, and the radius stays
        // below 34, so no disc is cut off.
        Disc d{40 + next() * 820, 40 + next() * 520, 12 + next() * 22, float(next()), float(next()), float(next())};
        bool apart = true;
        // Two discs of radius 20 must have centres more than 88 apart, which leaves at least 48
        // pixels of sky between them.
        for (const Disc& other : discs)
            apart = apart && std::hypot(d.x - other.x, d.y - other.y) > (d.radius + other.radius) * 2.2;
        if (apart)
            discs.push_back(d);
    }
    return discs;
}

void SyntheticAlbum::writeSources(const std::filesystem::path& root)
{
    using nlohmann::json;
    using platform::FileSystem;
    platform::Bitmap photo = scene(600, 400, shapes());
    FileSystem::writeFileAtomic(root / "photos/shapes.png", platform::ImageCodec::encodePng(photo));
    // The hand-edited copy: four discs painted over in other colours.
    std::vector<Disc> edited = shapes();
    // The blue, orange and cyan discs change colour; the purple one, index 4, keeps its colour and
    // shrinks from radius 26 to 14.
    edited[1].r = 0.9f, edited[1].g = 0.9f, edited[1].b = 0.2f;
    edited[4].radius = 14;
    edited[5].r = 0.2f, edited[5].g = 0.2f, edited[5].b = 0.9f;
    edited[6].r = 0.9f, edited[6].g = 0.2f, edited[6].b = 0.6f;
    FileSystem::writeFileAtomic(root / "photos/shapes-edited.png", platform::ImageCodec::encodePng(scene(600, 400, edited)));

    // Each edit has a disc of its own to work on, and the green one is left alone. The fills and
    // the copy's target lie on bare sky, so the edits don't disturb each other.
    json edits = json::array({
        {{"kind", "remove"}, {"x", 40}, {"y", 40}, {"width", 100}, {"height", 100}, {"from_x", 0}, {"from_y", 110}},
        {{"kind", "recolour"}, {"x", 255}, {"y", 35}, {"width", 90}, {"height", 90}, {"hue", 150}},
        {{"kind", "add"}, {"x", 460}, {"y", 260}, {"width", 90}, {"height", 90}, {"from_x", -5}, {"from_y", -215}},
        {{"kind", "move"}, {"x", 275}, {"y", 255}, {"width", 90}, {"height", 90}, {"to_x", 0}, {"to_y", -100}, {"from_x", -95}, {"from_y", 0}},
        {{"kind", "stretch"}, {"x", 165}, {"y", 140}, {"width", 70}, {"height", 90}, {"scale_y", 1.5}},
        {{"kind", "recolour"}, {"x", 385}, {"y", 165}, {"width", 70}, {"height", 70}, {"hue", 90}},
    });
    FileSystem::writeTextFileAtomic(root / "images/shapes.json", json{{"photo", "photos/shapes.png"}, {"edits", edits}}.dump(2));
    json mirrored = edits;
    // The second image uses the same photo and differs in the blue disc's hue and in its safe_x.
    mirrored[1]["hue"] = -100;
    FileSystem::writeTextFileAtomic(root / "images/shapes-b.json",
                                    json{{"photo", "photos/shapes.png"}, {"safe_x", 310}, {"edits", mirrored}}.dump(2));
    // This image names a finished altered picture in place of a list of edits.
    FileSystem::writeTextFileAtomic(root / "images/edited.json",
                                    json{{"photo", "photos/shapes.png"}, {"altered", "photos/shapes-edited.png"}}.dump(2));
    // The entries are the names of the files in images, without their ending.
    FileSystem::writeTextFileAtomic(root / "album.json",
                                    json{{"name", "default"}, {"standard", {"shapes", "shapes-b"}}, {"bonus", {"edited"}}}.dump(2));
    // The credits are keyed by the same path that the images give as their photo.
    json credits = {{"photos/shapes.png",
                     {{"origin", {{"name", "Test shapes"}, {"url", "https://example.org/shapes"}}},
                      {"author", {{"name", "A. Painter"}, {"profile_url", "https://example.org/painter"}}}}}};
    FileSystem::writeTextFileAtomic(root / "credits.json", credits.dump(2));
}

const std::filesystem::path& SyntheticAlbum::sourcesOnce()
{
    return testsupport::BuildCache::folder("synthetic-sources", [](const std::filesystem::path& folder) {
        writeSources(folder);
    });
}

const std::filesystem::path& SyntheticAlbum::treeOnce()
{
    // Static because the function returns a reference: the joined path would otherwise be gone on
    // return. The sources are fetched inside the callback, so they are in place before the build
    // reads them.
    static const std::filesystem::path tree =
        testsupport::BuildCache::folder("synthetic-tree", [](const std::filesystem::path& folder) {
            album::AlbumBuilder::build(album::AlbumSources::load(sourcesOnce()), folder / "default", {});
        }) /
        "default";
    return tree;
}

} // namespace albumtest

#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Real albums built by the album tool from two of the sample album's photographs, at
// image dimension 512, the way the album server holds them:
//  - the small album of three images, two standard and one bonus, from the photos at
//    half their size;
//  - a numbered album of as many images as a test asks for, "image-00", "image-01", ...
//    (a new player's 20 initial images need at least 20 standard ones), from the photos
//    at a quarter of their size (about 150 x 100 pixels): quick to build, for tests
//    that need many images rather than large ones;
//  - the level album: numbered like the other, 20 standard and 2 bonus images from the
//    photos at half their size, with a fourth (easy) difference each, enough for a whole
//    level, also at dimension 1024 (a tablet's screen);
//  - the game's sample album (album/: 30 standard and 6 bonus photographs with the
//    differences placed by hand), at dimension 512 only, made again when its sources
//    change.
// Each is built once per build of a test binary, whichever of its processes needs it
// first (BuildCache); each test takes its own copy to serve (and to change), so no test
// sees another's edits.
//
// Every image has three hand-made differences in its altered copy: one easy, one
// normal and one hard.

namespace testsupport {

class SmallAlbum {
public:
    static constexpr int kDimension = 512;
    static constexpr int kTabletDimension = 1024;
    static constexpr int kLevelAlbumStandard = 20;
    static constexpr int kLevelAlbumBonus = 2;
    static constexpr const char* kName = "default";

    // "coffee" and "rocket" standard, "cups" bonus: the album's index order.
    static const std::vector<std::string>& ids();

    // Copies the small album below serverRoot as a server lays it out:
    // serverRoot/media/quibly/albums/default/512/{etc,etc2,pvrtc}/...
    static void copyTo(const std::filesystem::path& serverRoot);
    // The same for the numbered album of numStandard standard and numBonus bonus images.
    static void copyNumberedTo(const std::filesystem::path& serverRoot, int numStandard, int numBonus);
    static void copyLevelAlbumTo(const std::filesystem::path& serverRoot);
    static void copySampleAlbumTo(const std::filesystem::path& serverRoot);
    static std::string numberedID(int index);

    // The folder of one format below a server root made by copyTo.
    static std::filesystem::path folder(const std::filesystem::path& serverRoot, const std::string& format = "etc2",
                                        int dimension = kDimension);
};

} // namespace testsupport

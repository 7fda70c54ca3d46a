#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Checks a built album tree as the devices will meet it, and says what is wrong, one
// line per problem, each starting with the file's relative path:
//   - every dimension and format folder, status, manifest, atlas and image file is there
//     and readable by the game's readers;
//   - versions match the files' contents, and the status version matches the manifest;
//   - every folder lists the same images in the same order (progress names images by
//     their position, and a player's phone and tablet use different folders);
//   - IDs are fit for file names, credits name an origin and an author, and a portrait
//     the album serves itself is in the folder and is a picture;
//   - each image has its differences inside the picture, not overlapping, rated 1 to 3,
//     at least MIN_VISIBLE of them on the narrowest screen, and none smaller than a
//     tappable size at the smallest dimension (kMinAreaSide x kMinAreaSide pixels of
//     area, and kMinSidePixels on its shorter side: a post may be thin, not a speck).

namespace album {

class AlbumLinter {
public:
    static constexpr int MIN_VISIBLE = 4;
    // Sizes in the pictures of the 512 dimension (256 pixels high), where a pixel is
    // about a point on a small phone's screen.
    static constexpr double kMinAreaSide = 10;
    static constexpr double kMinSidePixels = 6;

    static std::vector<std::string> lint(const std::filesystem::path& tree);
};

} // namespace album

#pragma once

#include "album/tree/ImageSource.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// An album's sources folder:
//   album.json        {"name": "default", "standard": [IDs], "bonus": [IDs]}: the images
//                     in index order (an image's index is what players' progress names,
//                     so new images go at the end of a list)
//   credits.json      {"photos/x.jpg": {"origin": {"name", "url"},
//                     "author": {"name", "profile_image_url", "profile_url"}}}
//   images/<ID>.json  one source per image (ImageSource)
//   photos/           the photographs and their licence table
// Loading checks that every listed image has a source and credits, that no ID is listed
// twice or is unfit for a file name, and that no source is left unlisted.

namespace album {

struct AlbumSources {
    std::filesystem::path root;
    std::string name;
    std::vector<std::string> standard;
    std::vector<std::string> bonus;
    std::map<std::string, ImageSource> images;

    // Throws SourceError with one line per problem found.
    static AlbumSources load(const std::filesystem::path& root);

    bool isBonus(const std::string& id) const;
    // The manifest's credit members of an image: {"origin": {...}, "author": {...}}.
    nlohmann::json creditsOf(const std::string& id) const;
    std::vector<std::string> allIds() const;

private:
    nlohmann::json credits_;
};

} // namespace album

#pragma once

#include "album/diff/Edit.h"
#include "platform/display/geom/Rectangle.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The source of one album image: the JSON file "images/<ID>.json" of an album's sources.
// All positions are in the photo's own pixels.
//
//   "photo"       path of the photograph, relative to the sources folder
//   "crop"        [x, y, width, height], 3:2; default the largest 3:2 area in the middle
//   "safe_x"      the horizontal centre that narrow screens keep in view; default the
//                 crop's middle
//   "autodiff"    {"seed", "count", "kinds", "avoid": [[x, y, w, h], ...], "drop": [i, ...]}:
//                 differences made by the generator ("drop" leaves out drafts by index)
//   "edits"       differences made by hand, as edit objects (Edit); with "autodiff" too
//   "altered"     a hand-edited copy of the photo instead of edits, with
//   "differences" [{"x", "y", "width", "height", "rating"?}]; without them `find`'s
//                 proposals are taken
//   "credits"     {"origin": {...}, "author": {...}} when the photo's entry in
//                 credits.json does not fit this image
//
// Loading checks the structure and names the file and member at fault.

namespace album {

class SourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AutoDiffSpec {
    std::uint64_t seed = 1;
    int count = 10;
    std::vector<EditKind> kinds;
    std::vector<display::Rectangle> avoid;
    std::vector<int> drop;
};

struct HandDifference {
    display::Rectangle bounds;
    std::optional<int> rating;
};

struct ImageSource {
    std::string id;
    std::filesystem::path file;
    std::filesystem::path photo;
    std::optional<display::Rectangle> crop;
    std::optional<double> safeX;
    std::optional<AutoDiffSpec> autodiff;
    std::vector<Edit> edits;
    std::optional<std::filesystem::path> altered;
    std::vector<HandDifference> differences;
    std::optional<nlohmann::json> credits;

    // root: the sources folder that "photo" and "altered" are relative to.
    static ImageSource load(const std::filesystem::path& file, const std::filesystem::path& root);
    static ImageSource fromJson(const std::string& id, const nlohmann::json& json, const std::filesystem::path& root);

    // The crop for a photo of the given size: the given one, or the largest centred 3:2.
    display::Rectangle cropFor(int photoWidth, int photoHeight) const;
};

} // namespace album

#pragma once

#include "game/base/IndexRange.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An album's manifest as the album server sent it: the image IDs in index order (the
// standard list, then the bonus list) and their two ranges, and each image's entry
// (version, safe centre, credits), looked up by slash-separated paths such as
// "images/<ID>/version".
//
// The manifest is outside input. IDs become file names, so an entry of a list that is
// not letters, digits, "-" and "_" is left out (later images move up one index) and
// named among the skipped entries, for the album to warn about.
//
// A value; any thread.

namespace game {

class AlbumManifest {
public:
    // Throws std::runtime_error for a manifest that is no object or lacks an ID list.
    explicit AlbumManifest(nlohmann::json manifest);

    // Whether an image ID may become part of a file name.
    static bool isValidImageID(std::string_view id);

    const nlohmann::json& json() const { return json_; }
    const std::vector<std::string>& imageIDs() const { return imageIDs_; }
    const IndexRange& standardRange() const { return standardRange_; }
    const IndexRange& bonusRange() const { return bonusRange_; }
    // The list entries left out, as short JSON texts.
    const std::vector<std::string>& skippedEntries() const { return skipped_; }

    // The value at a path, or null.
    const nlohmann::json* find(std::string_view path) const;
    // The text at a path ("images/<ID>/version", "thumbs/version"), or none.
    std::optional<std::string> version(std::string_view path) const;
    // The entry's safe_x_ratio, 0 when it has none.
    double safeXRatio(std::string_view id) const;

private:
    std::vector<std::string> usableIDs(const nlohmann::json& list);

    nlohmann::json json_;
    std::vector<std::string> imageIDs_;
    IndexRange standardRange_;
    IndexRange bonusRange_;
    std::vector<std::string> skipped_;
};

} // namespace game

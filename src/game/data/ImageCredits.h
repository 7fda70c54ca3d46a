#pragma once

#include <nlohmann/json.hpp>

#include <string>

// Who took a photograph of the album and where it comes from: what the image viewer
// shows under the picture (the photographer's name and portrait, a link to the
// photographer's page). Made by the album from the image's manifest entry, with a
// fallback for every item that is missing or empty, so the viewer always has something
// to show and to link to.
//
// The entry comes from the album server. Its addresses are fetched (the portrait) and
// handed to the system's browser (the pages), so an address that is not http or https
// (a "file:" URL, say) counts as missing: a manifest can never make the game read a
// local file or open something other than a web page.
//
// Read-only after construction; a plain value.

namespace game {

class ImageCredits {
public:
    static constexpr const char* UNKNOWN = "unknown";

    // origin: the entry's `origin` object (name, url); author: its `author` object
    // (name, profile_image_url, profile_url). Null, or anything but an object, counts as
    // an empty object.
    ImageCredits(const nlohmann::json& origin, const nlohmann::json& author);

    const std::string& originName() const { return originName_; }
    const std::string& originUrl() const { return originUrl_; }
    const std::string& authorName() const { return authorName_; }
    const std::string& authorProfileImageUrl() const { return authorProfileImageUrl_; }
    const std::string& authorProfileUrl() const { return authorProfileUrl_; }

    // Whether an address from outside may be fetched or opened: http or https only.
    static bool isWebAddress(const std::string& url);

private:
    std::string originName_;
    std::string originUrl_;
    std::string authorName_;
    std::string authorProfileImageUrl_;
    std::string authorProfileUrl_;
};

} // namespace game

#pragma once

#include "album/imaging/Raster.h"
#include "album/tree/AlbumSources.h"

#include "platform/runtime/Bytes.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// A small portrait of each photographer, built with the album and served with it, so
// that the image viewer shows a face for every author with no outside photo service:
// the author's initials in white on a colour drawn from the name, kPortraitSide pixels
// square (the size the game asks the photo service for).
//
// The manifest names a portrait by an address relative to the album folder it lies in,
// "portraits/<content version>.png", which the game resolves against the album server
// it is pointed at, whatever its host and port. Each folder holds the same files. The
// name changes with the picture, so a device's cached copy (never refreshed) is never
// stale. An author whose credits give a portrait address of their own keeps it.
//
// Made once per build on the calling thread (the font is read with FreeType there).

namespace album {

class AuthorPortraits {
public:
    static constexpr int kPortraitSide = 128;
    static constexpr const char* kFolder = "portraits";

    // Draws a portrait for every author of the sources that has none.
    explicit AuthorPortraits(const AlbumSources& sources);

    // Gives each manifest entry's author its portrait address, writes the portraits into
    // folder (a dimension and format folder being built) and adds their paths there to
    // `written`, the folder's own paths.
    void addTo(nlohmann::json& images, const std::filesystem::path& folder, std::vector<std::string>& written) const;

    // "RQ" for "RJ Quiralta": the first letters of the first author's first and last
    // names, upper-cased.
    static std::string initials(const std::string& name);
    static Raster draw(const std::string& name);

private:
    std::map<std::string, std::string> pathOf_;       // author name -> own path
    std::map<std::string, platform::Bytes> files_;    // own path -> PNG
};

} // namespace album

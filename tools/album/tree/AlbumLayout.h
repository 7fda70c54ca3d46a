#pragma once

#include <array>
#include <string>

// Where the files of an album tree lie. Every file has the relative path
// "<dimension>/<format>/<own path>"; each dimension and texture format folder is a
// complete copy for the devices that ask for it. Our texture containers hold the same
// bytes whatever the folder's format is called, so the builder writes each file once
// and links it into the other format folders.

namespace album {

class AlbumLayout {
public:
    static constexpr std::array<int, 4> kDimensions = {512, 1024, 1536, 2048};
    static constexpr std::array<const char*, 3> kFormats = {"etc", "etc2", "pvrtc"};

    static constexpr const char* kStatus = "status.json";
    static constexpr const char* kManifest = "manifest.json";
    static constexpr const char* kThumbTexture = "thumbs/thumbs.atf";
    static constexpr const char* kThumbXml = "thumbs/thumbs.xml";

    static std::string folder(int dimension, const std::string& format)
    {
        return std::to_string(dimension) + "/" + format;
    }
    static std::string imagePath(const std::string& id) { return "images/" + id + ".atf"; }
};

} // namespace album

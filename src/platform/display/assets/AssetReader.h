#pragma once

#include <filesystem>
#include <functional>
#include <string>

// Turns one file of an asset folder into assets. The asset loader asks its readers in
// turn, those added by the game first (the image data reader), then the standard ones
// (images, texture atlases and other XML, JSON, fonts, sounds, and bytes for the rest).
//
// read() runs on the loader's worker thread: it reads and decodes the file and
// returns what stores the result, which the loader then runs on the loop thread (GPU
// uploads and registries belong there). A failure is thrown as an exception whose
// message the loader reports with the asset's name. A reader that puts part of a file
// to use before the rest is read (a picture's bands sent to the GPU while it decodes)
// implements readInParts and hands each part to the loop thread through part: the
// loader runs the parts in order, before the store, and drops them with the store
// when it is gone. Parts must not throw.

namespace display {

class AssetManager;

struct AssetFile {
    std::filesystem::path path;
    std::string name;       // the file name without its extension: how assets are found
    std::string extension;  // lower case, without the dot
    double textureScale = 1;
};

class AssetReader {
public:
    using Store = std::function<void(AssetManager&)>;
    using Part = std::function<void(Store)>;

    virtual ~AssetReader() = default;
    // Decided from the file's name (a reader may also look into the file).
    virtual bool canRead(const AssetFile& file) const = 0;
    virtual Store read(const AssetFile& file) const = 0;
    virtual Store readInParts(const AssetFile& file, const Part& /*part*/) const { return read(file); }
};

} // namespace display

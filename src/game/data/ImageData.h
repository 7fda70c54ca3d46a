#pragma once

#include "game/data/Difference.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace display {
class AssetManager;
class Texture;
}

// The data of one album image as a level and the image viewer use it: its image data
// file loaded into one texture that holds the original picture above the altered one,
// the two pictures as regions of that texture (one upload, no copies), the picture size
// and safe centre, and the list of differences.
//
// A file that fails to load (a damaged data block, say) still completes load(), with
// no texture and no record: the loader logs why, and the accessors then report zeros,
// no textures and no differences. load() completes in a later turn of the run loop;
// dispose() (or destruction) before that drops the completion.
//
// Owned by the level (or the viewer's page) that shows it; it releases the texture when
// disposed. Loop thread only.

namespace game {

class ImageData {
public:
    // file: an image data file in the album's local store. Nothing is read yet.
    explicit ImageData(std::filesystem::path file);
    ~ImageData();
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;

    void load(std::function<void()> onComplete);
    // Drops what is still loading and releases the texture and the record.
    void dispose();
    bool isLoaded() const { return loaded_; }
    const std::filesystem::path& file() const { return file_; }

    // The data record; null before loading and for a file without one.
    const nlohmann::json* data() const;
    double imageWidth() const;
    double imageHeight() const;
    double safeX() const;

    // The original picture: the region (0, 0, imageWidth, imageHeight); the altered one
    // lies directly below it. Null unless loaded with a texture and a record.
    std::shared_ptr<display::Texture> origTexture() const;
    std::shared_ptr<display::Texture> diffTexture() const;

    // Empty before loading.
    int numDifferences() const;
    Difference getDifferenceAt(int index) const;

private:
    void prepareLoader();
    std::shared_ptr<display::Texture> texture() const;
    const std::vector<Difference>& differences() const;
    std::shared_ptr<display::Texture> pictureRegion(int row) const;

    std::filesystem::path file_;
    std::unique_ptr<display::AssetManager> loader_;
    bool loaded_ = false;
    // Made on first request and kept until dispose.
    mutable std::shared_ptr<display::Texture> origTexture_;
    mutable std::shared_ptr<display::Texture> diffTexture_;
    mutable std::optional<std::vector<Difference>> differences_;
};

} // namespace game

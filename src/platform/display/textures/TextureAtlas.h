#pragma once

#include "platform/display/textures/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Named regions of one texture, from the texture-atlas XML form:
//
//   <TextureAtlas imagePath="atlas.png">
//     <SubTexture name="ring" x="0" y="0" width="64" height="64"
//                 frameX="-2" frameY="-2" frameWidth="68" frameHeight="68"/>
//   </TextureAtlas>
//
// Coordinates are pixels of the image; the regions take the texture's scale, so they
// have the same size in points at every asset scale. The frame attributes are optional
// (trimmed regions). The album's thumbnail atlas comes from a server, so the XML is
// outside data: a document that does not parse within XmlInput's limits, or has no
// TextureAtlas root, throws AtlasError; single entries that lack a name or a size, or
// lie outside the texture, are skipped and counted. An atlas is read from the parsed
// tree: the asset loader has parsed it already.

namespace pugi {
class xml_document;
}

namespace display {

class AtlasError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TextureAtlas {
public:
    TextureAtlas(std::shared_ptr<Texture> texture, const pugi::xml_document& xml);
    TextureAtlas(std::shared_ptr<Texture> texture, std::string_view xml);
    // An empty atlas, filled with addRegion.
    explicit TextureAtlas(std::shared_ptr<Texture> texture);

    // The imagePath attribute of an atlas document, or "" (throws AtlasError when the
    // document is not an atlas).
    static std::string imagePath(const pugi::xml_document& xml);
    static std::string imagePath(std::string_view xml);

    std::shared_ptr<Texture> texture(std::string_view name) const;
    // Regions whose names start with prefix, sorted by name.
    std::vector<std::shared_ptr<Texture>> textures(std::string_view prefix = {}) const;
    std::vector<std::string> names(std::string_view prefix = {}) const;
    // Region and frame in pixels of the image.
    void addRegion(const std::string& name, const Rectangle& region, std::optional<Rectangle> frame = std::nullopt);
    const std::shared_ptr<Texture>& baseTexture() const { return texture_; }
    int skippedEntries() const { return skipped_; }

private:
    std::shared_ptr<Texture> texture_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> regions_;
    int skipped_ = 0;
};

} // namespace display

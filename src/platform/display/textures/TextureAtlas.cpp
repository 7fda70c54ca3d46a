/*
 * Cuts a texture into named regions, read from atlas XML or added one by one. Both ways go through
 * addRegion(), which checks a region in pixels, converts it to points and stores a texture sharing
 * the atlas's source. XML that cannot be parsed or has the wrong root throws AtlasError, while a
 * bad region is only counted and skipped.
 */
#include "platform/display/textures/TextureAtlas.h"

#include "platform/display/textures/XmlInput.h"

#include <pugixml.hpp>

namespace display {

namespace {

std::shared_ptr<pugi::xml_document> parseAtlas(std::string_view xml)
{
    try {
        return XmlInput::parse(xml.data(), xml.size());
    } catch (const XmlError& error) {
        throw AtlasError(std::string("Atlas ") + error.what());
    }
}

pugi::xml_node atlasRoot(const pugi::xml_document& doc)
{
    pugi::xml_node root = doc.child("TextureAtlas");
    if (!root)
        throw AtlasError("Not a texture atlas: the root element is not TextureAtlas");
    return root;
}

} // namespace

std::string TextureAtlas::imagePath(const pugi::xml_document& xml)
{
    // A missing attribute gives an empty string, not an error.
    return atlasRoot(xml).attribute("imagePath").as_string();
}

std::string TextureAtlas::imagePath(std::string_view xml)
{
    return imagePath(*parseAtlas(xml));
}

TextureAtlas::TextureAtlas(std::shared_ptr<Texture> texture) : texture_(std::move(texture)) {}

// The parsed document is a temporary that lives until the delegated constructor returns, which is
// long enough because regions keep copies of what they read.
TextureAtlas::TextureAtlas(std::shared_ptr<Texture> texture, std::string_view xml)
    : TextureAtlas(std::move(texture), *parseAtlas(xml))
{
}

TextureAtlas::TextureAtlas(std::shared_ptr<Texture> texture, const pugi::xml_document& xml) : texture_(std::move(texture))
{
    pugi::xml_node root = atlasRoot(xml);
    for (pugi::xml_node sub : root.children("SubTexture")) {
        std::string name = sub.attribute("name").as_string();
        // Missing attributes read as 0, so an entry without a width or height is later rejected by
        // addRegion().
        Rectangle region(sub.attribute("x").as_double(), sub.attribute("y").as_double(),
                         sub.attribute("width").as_double(), sub.attribute("height").as_double());
        std::optional<Rectangle> frame;
        // A frame needs both sizes; its offsets may be absent and are then 0.
        if (sub.attribute("frameWidth") && sub.attribute("frameHeight"))
            frame = Rectangle(sub.attribute("frameX").as_double(), sub.attribute("frameY").as_double(),
                              sub.attribute("frameWidth").as_double(), sub.attribute("frameHeight").as_double());
        addRegion(name, region, frame);
    }
}

void TextureAtlas::addRegion(const std::string& name, const Rectangle& region, std::optional<Rectangle> frame)
{
    const double w = texture_->nativeWidth(), h = texture_->nativeHeight();
    // Limits are the texture's own region in pixels, so an atlas that is itself part of a larger
    // texture cannot reach its neighbours.
    bool valid = !name.empty() && region.width > 0 && region.height > 0 && region.x >= 0 && region.y >= 0 &&
                 region.right() <= w && region.bottom() <= h && (!frame || (frame->width > 0 && frame->height > 0));
    if (!valid) {
        ++skipped_;
        return;
    }
    // fromTexture() takes points and multiplies by the scale again: at scale 2, pixel 64 becomes
    // point 32 here and pixel 64 there.
    const double s = texture_->scale();
    Rectangle points(region.x / s, region.y / s, region.width / s, region.height / s);
    std::optional<Rectangle> framePoints;
    if (frame)
        framePoints = Rectangle(frame->x / s, frame->y / s, frame->width / s, frame->height / s);
    // A repeated name replaces the earlier region.
    regions_[name] = Texture::fromTexture(texture_, points, framePoints);
}

std::shared_ptr<Texture> TextureAtlas::texture(std::string_view name) const
{
    // An unknown name gives null, so callers must check.
    auto it = regions_.find(name);
    return it == regions_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Texture>> TextureAtlas::textures(std::string_view prefix) const
{
    std::vector<std::shared_ptr<Texture>> out;
    for (auto& [name, texture] : regions_)
        if (name.starts_with(prefix))
            out.push_back(texture);
    return out;
}

// Walks the regions in the same order as textures(), so for one prefix the two results match index
// by index while no region is added. An empty prefix matches every name.
std::vector<std::string> TextureAtlas::names(std::string_view prefix) const
{
    std::vector<std::string> out;
    for (auto& [name, texture] : regions_)
        if (name.starts_with(prefix))
            out.push_back(name);
    return out;
}

} // namespace display

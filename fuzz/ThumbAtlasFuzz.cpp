// The thumbnail atlas description from the album server, read as the asset loader
// reads it: parsed within the XML limits, its regions cut from a texture.

#include "FuzzInput.h"

#include "platform/display/textures/TextureAtlas.h"
#include "platform/display/textures/XmlInput.h"

#include <pugixml.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::shared_ptr<display::Texture> texture = display::Texture::fromBitmap(platform::Bitmap(512, 256), 2);
    std::shared_ptr<pugi::xml_document> doc;
    try {
        doc = display::XmlInput::parse(data, size);
        (void)display::TextureAtlas::imagePath(*doc);
        display::TextureAtlas atlas(texture, *doc);
        for (const std::string& name : atlas.names())
            (void)atlas.texture(name)->width();
        (void)atlas.textures("thumb");
    } catch (const display::XmlError&) {
    } catch (const display::AtlasError&) {
    }
    return 0;
}

#include "album/tree/ThumbAtlas.h"

#include "album/diff/NarrowestView.h"
#include "album/imaging/Resampler.h"

#include "platform/image/TextureContainer.h"

#include <pugixml.hpp>

#include <cmath>
#include <sstream>

namespace album {

Raster ThumbAtlas::square(const Raster& picture, double safeX, int side)
{
    // The region a square target shows: the visible-region rule for aspect 1.
    display::Rectangle region = NarrowestView::region(picture.width(), picture.height(), safeX);
    return Resampler::resize(picture, region, side, side);
}

ThumbAtlasFiles ThumbAtlas::build(const std::vector<Thumbnail>& thumbnails, int side)
{
    int count = std::max<int>(1, int(thumbnails.size()));
    int columns = int(std::ceil(std::sqrt(double(count))));
    int rows = (count + columns - 1) / columns;
    int cell = side + 2 * kPadding;
    Raster atlas(columns * cell, rows * cell, 3);

    pugi::xml_document document;
    pugi::xml_node root = document.append_child("TextureAtlas");
    root.append_attribute("imagePath") = "thumbs.atf";
    for (std::size_t i = 0; i < thumbnails.size(); ++i) {
        int x = int(i % std::size_t(columns)) * cell, y = int(i / std::size_t(columns)) * cell;
        Raster thumb = thumbnails[i].picture.width() == side ? thumbnails[i].picture
                                                             : Resampler::resize(thumbnails[i].picture, side, side);
        // The padding repeats the thumbnail's edge pixels.
        atlas.paste(thumb.region(-kPadding, -kPadding, cell, cell), x, y);
        pugi::xml_node region = root.append_child("SubTexture");
        region.append_attribute("name") = thumbnails[i].id.c_str();
        region.append_attribute("x") = x + kPadding;
        region.append_attribute("y") = y + kPadding;
        region.append_attribute("width") = side;
        region.append_attribute("height") = side;
    }
    std::ostringstream xml;
    document.save(xml, "  ", pugi::format_default, pugi::encoding_utf8);
    ThumbAtlasFiles files;
    files.xml = platform::toBytes(xml.str());
    files.texture = platform::TextureContainer::encode(atlas.toBitmap(), platform::TexturePayloadFormat::Jpeg, kJpegQuality);
    return files;
}

} // namespace album

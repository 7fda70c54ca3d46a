/*
 * Packs square thumbnails into one texture grid and writes the XML that locates them. The
 * constructor fixes the number of columns and fills the texture with opaque black; place then
 * draws a thumbnail into its cell, and files encodes the texture and lists the regions. Both find
 * a cell from the index modulo and divided by the columns, so the IDs must come in the order used
 * for placing.
 */
#include "album/tree/ThumbAtlas.h"

#include "album/diff/NarrowestView.h"
#include "album/imaging/Resampler.h"

#include "platform/image/TextureContainer.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <sstream>

namespace album {

Raster ThumbAtlas::square(const Raster& picture, double safeX, int side)
{
    // The region a square target shows: the visible-region rule for aspect 1.
    display::Rectangle region = NarrowestView::region(picture.width(), picture.height(), safeX);
    return Resampler::resize(picture, region, side, side);
}

ThumbAtlas::ThumbAtlas(std::size_t count, int side) : side_(side)
{
    // At least one cell, so that an empty album does not divide by zero below. Seven images give 3
    // columns and 3 rows, five give 3 columns and 2 rows.
    int cells = std::max<int>(1, int(count));
    columns_ = int(std::ceil(std::sqrt(double(cells))));
    int rows = (cells + columns_ - 1) / columns_;
    texture_ = platform::Bitmap(columns_ * cell(), rows * cell());
    for (std::size_t i = 3; i < texture_.pixels.size(); i += 4)
        texture_.pixels[i] = 255;
}

void ThumbAtlas::place(std::size_t index, const Raster& thumbnail)
{
    int x = int(index % std::size_t(columns_)) * cell(), y = int(index / std::size_t(columns_)) * cell();
    assert(y + cell() <= texture_.height && "ThumbAtlas::place: the atlas has no such cell");
    // Comparing the width alone is enough because thumbnails are square.
    Raster thumb = thumbnail.width() == side_ ? thumbnail : Resampler::resize(thumbnail, side_, side_);
    // The padding repeats the thumbnail's edge pixels.
    thumb.copyToBitmap(-kPadding, -kPadding, cell(), cell(), texture_, x, y);
}

ThumbAtlasFiles ThumbAtlas::files(const std::vector<std::string>& ids) const
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("TextureAtlas");
    root.append_attribute("imagePath") = "thumbs.atf";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        pugi::xml_node region = root.append_child("SubTexture");
        region.append_attribute("name") = ids[i].c_str();
        // The region starts inside the padding: with a side of 96 a cell is 98 wide, so index 1
        // begins at x = 99.
        region.append_attribute("x") = int(i % std::size_t(columns_)) * cell() + kPadding;
        region.append_attribute("y") = int(i / std::size_t(columns_)) * cell() + kPadding;
        region.append_attribute("width") = side_;
        region.append_attribute("height") = side_;
    }
    std::ostringstream xml;
    document.save(xml, "  ", pugi::format_default, pugi::encoding_utf8);
    ThumbAtlasFiles files;
    files.xml = platform::toBytes(xml.str());
    files.texture = platform::TextureContainer::encode(texture_, platform::TexturePayloadFormat::Jpeg, kJpegQuality);
    return files;
}

} // namespace album

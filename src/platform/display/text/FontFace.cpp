/*
 * Opens font files with FreeType and serves em metrics and rendered bitmaps from the same FT_Face.
 * The constructor reads the vertical metrics once, glyph() caches index and advance per character,
 * and render() sets the face's pixel size only when it differs from the last one. Each glyph load
 * overwrites the face's single glyph slot, so results are copied out before returning.
 */
#include "platform/display/text/FontFace.h"

#include "platform/fs/FileSystem.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <cstring>

namespace display {

namespace {
FT_Library library()
{
    // Started on first use and shared by the faces. If starting fails, the throw leaves the static
    // uninitialised, so the next call tries again.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
            throw FontError("FreeType does not start");
        return l;
    }();
    return lib;
}
std::uint32_t nextId = 1;
} // namespace

struct FontFace::Impl {
    FT_Face face = nullptr;
    int pixelSize = 0;
};

std::shared_ptr<FontFace> FontFace::fromFile(const std::filesystem::path& path)
{
    platform::Bytes bytes;
    try {
        bytes = platform::FileSystem::readFile(path);
    } catch (const std::exception& e) {
        throw FontError(e.what());
    }
    return fromBytes(std::move(bytes), path.stem().string());
}

std::shared_ptr<FontFace> FontFace::fromBytes(platform::Bytes bytes, const std::string& name)
{
    return std::shared_ptr<FontFace>(new FontFace(std::move(bytes), name));
}

FontFace::FontFace(platform::Bytes bytes, const std::string& name)
    : impl_(std::make_unique<Impl>()), bytes_(std::move(bytes)), name_(name), id_(nextId++)
{
    if (FT_New_Memory_Face(library(), bytes_.data(), FT_Long(bytes_.size()), 0, &impl_->face) != 0)
        throw FontError("Not a font file: " + name);
    FT_Face face = impl_->face;
    if (!FT_IS_SCALABLE(face)) {
        // The destructor does not run when the constructor throws, so the face is closed by hand
        // here.
        FT_Done_Face(face);
        throw FontError("Not an outline font: " + name);
    }
    double em = face->units_per_EM;
    ascender_ = face->ascender / em;
    // FreeType gives a descender below the baseline as negative, so the sign is turned: -200 in a
    // 1000-unit em becomes 0.2.
    descender_ = -face->descender / em;
    lineHeight_ = face->height / em;
}

FontFace::~FontFace()
{
    // Runs before the members are destroyed, so bytes_ still backs the face while FreeType closes
    // it.
    FT_Done_Face(impl_->face);
}

const FontFace::Glyph& FontFace::glyph(char32_t character)
{
    auto it = glyphs_.find(character);
    if (it != glyphs_.end())
        return it->second;
    FT_Face face = impl_->face;
    Glyph g;
    g.index = FT_Get_Char_Index(face, FT_ULong(character));
    // Unscaled loading gives font units, so the advance does not depend on the size render() last
    // set. A failed load leaves the advance at 0, and that result is cached too.
    if (FT_Load_Glyph(face, g.index, FT_LOAD_NO_SCALE) == 0)
        g.advance = double(face->glyph->metrics.horiAdvance) / face->units_per_EM;
    return glyphs_.emplace(character, g).first->second;
}

double FontFace::kerning(unsigned left, unsigned right)
{
    FT_Face face = impl_->face;
    if (!FT_HAS_KERNING(face) || left == 0 || right == 0)
        return 0;
    FT_Vector delta;
    if (FT_Get_Kerning(face, left, right, FT_KERNING_UNSCALED, &delta) != 0)
        return 0;
    return double(delta.x) / face->units_per_EM;
}

FontFace::Coverage FontFace::render(unsigned glyphIndex, int pixelSize, bool syntheticBold)
{
    FT_Face face = impl_->face;
    Coverage out;
    if (impl_->pixelSize != pixelSize) {
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) != 0)
            return out;
        impl_->pixelSize = pixelSize;
    }
    // Light hinting sharpens stems vertically only, so advances match the layout's.
    if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0)
        return out;
    if (syntheticBold)
        FT_GlyphSlot_Embolden(face->glyph);
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return out;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    out.width = int(bitmap.width);
    out.height = int(bitmap.rows);
    out.left = face->glyph->bitmap_left;
    out.top = face->glyph->bitmap_top;
    out.alpha.resize(std::size_t(out.width) * std::size_t(out.height));
    // Copied row by row because pitch, the byte step between FreeType's rows, can differ from the
    // width; alpha is packed without gaps.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.alpha.data() + std::size_t(y) * std::size_t(out.width),
                    bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch, std::size_t(out.width));
    return out;
}

} // namespace display

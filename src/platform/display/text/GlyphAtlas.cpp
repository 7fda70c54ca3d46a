/*
 * Packs rendered glyph bitmaps into growing texture pages and remembers where each one went.
 * glyph() looks up the key; on a miss it renders, asks place() for room, doubles the last page
 * with grow() or opens another, then copies the pixels in. Only the last page takes new glyphs.
 * Entries are in page pixels and stay right when a page grows; only coordinates divided by the
 * page size go stale, which version_ signals.
 */
#include "platform/display/text/GlyphAtlas.h"

#include <algorithm>

namespace display {

namespace {
constexpr int kPadding = 1;  // keeps bilinear sampling from reaching a neighbour
}

GlyphAtlas& GlyphAtlas::shared()
{
    static GlyphAtlas atlas;
    return atlas;
}

void GlyphAtlas::reset()
{
    pages_.clear();
    entries_.clear();
    // Counts on instead of restarting, so meshes built before the reset are seen as stale.
    ++version_;
}

GlyphAtlas::Page& GlyphAtlas::newPage()
{
    Page page;
    page.source = std::make_shared<TextureSource>(platform::Bitmap(INITIAL_SIZE, INITIAL_SIZE),
                                                  TextureSource::Retain::Yes);
    page.texture = std::make_shared<Texture>(page.source, Rectangle(0, 0, INITIAL_SIZE, INITIAL_SIZE), 1);
    pages_.push_back(std::move(page));
    return pages_.back();
}

bool GlyphAtlas::place(Page& page, int w, int h, int& x, int& y)
{
    int pageW = page.source->width(), pageH = page.source->height();
    // The lowest shelf that takes the glyph without wasting much height.
    Shelf* best = nullptr;
    // A shelf may be taller than the glyph by a third plus 2 pixels: a glyph 12 high takes shelves
    // from 12 to 18.
    for (auto& shelf : page.shelves)
        if (shelf.height >= h && shelf.height <= h + h / 3 + 2 && shelf.x + w <= pageW &&
            (!best || shelf.height < best->height))
            best = &shelf;
    if (!best && page.nextY + h <= pageH && w <= pageW) {
        page.shelves.push_back({page.nextY, h, 0});
        page.nextY += h;
        best = &page.shelves.back();
    }
    if (!best)
        return false;
    x = best->x;
    y = best->y;
    best->x += w;
    return true;
}

bool GlyphAtlas::grow(Page& page)
{
    int w = page.source->width(), h = page.source->height();
    // Height doubles first, then width: 256x256 goes up to 256x2048, then 512x2048, and ends at
    // 2048x2048. Shelves keep their positions, as either step only adds room.
    if (h < MAX_SIZE)
        h *= 2;
    else if (w < MAX_SIZE)
        w *= 2;
    else
        return false;
    page.source->resize(w, h);
    page.texture = std::make_shared<Texture>(page.source, Rectangle(0, 0, w, h), 1);
    ++version_;
    return true;
}

const GlyphAtlas::Entry& GlyphAtlas::glyph(FontFace& face, unsigned glyphIndex, int pixelSize, bool syntheticBold)
{
    Key key{face.id(), glyphIndex, pixelSize, syntheticBold};
    auto it = entries_.find(key);
    if (it != entries_.end())
        return it->second;

    FontFace::Coverage coverage = face.render(glyphIndex, pixelSize, syntheticBold);
    Entry entry;
    entry.left = coverage.left;
    entry.top = coverage.top;
    if (coverage.width > 0 && coverage.height > 0) {
        int w = coverage.width + 2 * kPadding, h = coverage.height + 2 * kPadding;
        // Too big for even a full-sized page: cached as an empty entry. Refusing it here also lets
        // the loop below end, since a fresh page can grow until the glyph fits.
        if (w > MAX_SIZE || h > MAX_SIZE)
            return entries_.emplace(key, Entry{}).first->second;
        if (pages_.empty())
            newPage();
        int x = 0, y = 0;
        while (!place(pages_.back(), w, h, x, y))
            if (!grow(pages_.back()))
                newPage();
        Page& page = pages_.back();
        platform::Bitmap& pixels = page.source->pixels();
        // White with the coverage as alpha, premultiplied: the vertex colour tints it.
        for (int row = 0; row < coverage.height; ++row) {
            std::uint8_t* out = pixels.pixel(x + kPadding, y + kPadding + row);
            const std::uint8_t* in = coverage.alpha.data() + std::size_t(row) * std::size_t(coverage.width);
            for (int col = 0; col < coverage.width; ++col, out += 4)
                out[0] = out[1] = out[2] = out[3] = in[col];
        }
        page.source->markDirty(x, y, w, h);
        entry.page = int(pages_.size()) - 1;
        entry.x = x + kPadding;
        entry.y = y + kPadding;
        entry.width = coverage.width;
        entry.height = coverage.height;
    }
    // Glyphs without pixels, such as a space, are cached as well, so they are not rendered again.
    return entries_.emplace(key, entry).first->second;
}

} // namespace display

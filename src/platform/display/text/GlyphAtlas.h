#pragma once

#include "platform/display/text/FontFace.h"
#include "platform/display/textures/Texture.h"

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

// The one texture atlas every text field draws its glyphs from: each glyph of each
// face, pixel size and weight is rendered once with FreeType and packed on shelves of
// a page. So a screen of text needs a draw call per page, not per field; usually one.
//
// Pages start small and double (up to 2048 pixels a side) before a new page is
// opened. When a page grows, glyph texture coordinates change: version() counts that,
// and text fields lay out their quads again when it moved.
//
// Class-level, loop thread only; reset() drops everything (tests).

namespace display {

class GlyphAtlas {
public:
    struct Entry {
        int page = 0;
        int x = 0, y = 0, width = 0, height = 0;  // pixels on the page; 0 size: nothing to draw
        int left = 0, top = 0;                    // from the pen position, top up
    };

    static constexpr int INITIAL_SIZE = 256;
    static constexpr int MAX_SIZE = 2048;

    static GlyphAtlas& shared();

    const Entry& glyph(FontFace& face, unsigned glyphIndex, int pixelSize, bool syntheticBold);
    // The whole page as a texture; valid until version() changes.
    const std::shared_ptr<Texture>& pageTexture(int page) const { return pages_[std::size_t(page)].texture; }
    int pageCount() const { return int(pages_.size()); }
    std::uint64_t version() const { return version_; }
    void reset();

private:
    struct Shelf {
        int y, height, x;
    };
    struct Page {
        std::shared_ptr<TextureSource> source;
        std::shared_ptr<Texture> texture;
        std::vector<Shelf> shelves;
        int nextY = 0;
    };
    using Key = std::tuple<std::uint32_t, unsigned, int, bool>;

    bool place(Page& page, int w, int h, int& x, int& y);
    bool grow(Page& page);
    Page& newPage();

    std::vector<Page> pages_;
    std::map<Key, Entry> entries_;
    std::uint64_t version_ = 1;
};

} // namespace display

#pragma once

#include "platform/runtime/Bytes.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

// One TrueType or OpenType file, read with FreeType. Layout asks it for metrics in em
// (1 em = the font size), which do not depend on the size text is drawn at; the glyph
// atlas asks it for glyph coverage at a pixel size.
//
// A face that cannot be read throws FontError. Loop thread only (FreeType is not
// shared between threads here).

namespace display {

class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FontFace {
public:
    struct Glyph {
        unsigned index = 0;   // the face's glyph index; 0 for a character it lacks
        double advance = 0;   // em
    };
    struct Coverage {
        int width = 0, height = 0;
        int left = 0, top = 0;  // pixels from the pen position to the bitmap's top left (top up)
        std::vector<std::uint8_t> alpha;
    };

    static std::shared_ptr<FontFace> fromFile(const std::filesystem::path& path);
    static std::shared_ptr<FontFace> fromBytes(platform::Bytes bytes, const std::string& name);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& name() const { return name_; }
    // Unique per face for the life of the program: the glyph atlas keys on it.
    std::uint32_t id() const { return id_; }

    double ascender() const { return ascender_; }    // em, above the baseline
    double descender() const { return descender_; }  // em, below the baseline (positive)
    double lineHeight() const { return lineHeight_; }  // em, baseline to baseline

    const Glyph& glyph(char32_t character);
    double kerning(unsigned leftGlyph, unsigned rightGlyph);
    // Coverage of a glyph at a pixel size; synthetic bold thickens the outline.
    Coverage render(unsigned glyphIndex, int pixelSize, bool syntheticBold);

    // How much synthetic bold widens each glyph, in em.
    static constexpr double SYNTHETIC_BOLD_EXTRA = 1.0 / 24;

private:
    struct Impl;
    FontFace(platform::Bytes bytes, const std::string& name);

    std::unique_ptr<Impl> impl_;
    platform::Bytes bytes_;  // FreeType reads the face from this memory
    std::string name_;
    std::uint32_t id_;
    double ascender_ = 0.8, descender_ = 0.2, lineHeight_ = 1.2;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

} // namespace display

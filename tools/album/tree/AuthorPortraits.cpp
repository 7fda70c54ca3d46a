/*
 * Makes portraits for credited authors who have no profile image: a square in a colour derived
 * from the name, with white initials on it. The constructor draws and encodes them all and keeps
 * two maps, from name to path and from path to PNG bytes. addTo then only looks names up, sets the
 * paths in the manifest's image entries and writes the files. Both passes skip authors with a
 * profile_image_url, so links given in the credits stay as they are.
 */
#include "album/tree/AuthorPortraits.h"

#include "album/tree/ContentVersion.h"

#include "platform/display/text/FontFace.h"
#include "platform/fs/Directories.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace album {

namespace {

constexpr const char* kFont = "assets/fonts/bmp/Ubuntu-B.ttf";

// The characters of a UTF-8 text as code points; a broken sequence counts as one
// replacement character.
std::vector<char32_t> codePoints(const std::string& text)
{
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length; 0 marks a byte that cannot start a character,
        // such as a stray continuation byte.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + std::size_t(length) > text.size()) {
            out.push_back(U'\uFFFD');
            // Going on by a single byte lets decoding pick up again at the next valid lead byte,
            // and keeps the loop moving.
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits. For the bytes C3 A9 the length is 2 and the
        // mask 0x1F, which leaves 3; the next byte adds 0x29, and (3 << 6) | 0x29 is U+00E9.
        char32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + std::size_t(k)]) & 0x3F);
        out.push_back(code);
        i += std::size_t(length);
    }
    return out;
}

// The reverse of codePoints for one character: U+00E9 is below 0x800 and gives C3 (0xC0 | 3) and
// A9 (0x80 | 0x29).
std::string utf8(char32_t code)
{
    std::string out;
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
    return out;
}

// The first of several credited people: "Charles Barbin, Hylke Bons" -> "Charles Barbin".
std::string firstAuthor(std::string name)
{
    // Each cut works on what the one before left, so the name ends at the earliest separator
    // whichever kind it is.
    for (const char* separator : {",", " and ", " & "})
        if (std::size_t at = name.find(separator); at != std::string::npos)
            name = name.substr(0, at);
    return name;
}

// The arithmetic is unsigned and wraps at 32 bits, as FNV-1a wants. Changing it would change the
// portraits' colours, and with them the PNG bytes their paths are made from.
std::uint32_t nameHash(const std::string& name)
{
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// Hue is in degrees, saturation and value run from 0 to 1, and rgb must have room for three
// floats. Hue 90, saturation 0.5 and value 0.68 give c = 0.34, h = 1.5, x = 0.17 and m = 0.34, so
// the colour is (0.51, 0.68, 0.34).
void fromHsv(double hue, double saturation, double value, float* rgb)
{
    double c = value * saturation, h = std::fmod(hue, 360.0) / 60.0, x = c * (1 - std::abs(std::fmod(h, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    if (h < 1)
        r = c, g = x;
    else if (h < 2)
        r = x, g = c;
    else if (h < 3)
        g = c, b = x;
    else if (h < 4)
        g = x, b = c;
    else if (h < 5)
        r = x, b = c;
    else
        r = c, b = x;
    double m = value - c;
    rgb[0] = float(r + m), rgb[1] = float(g + m), rgb[2] = float(b + m);
}

} // namespace

// Takes the first letters of the first and last words of the first author: "one two three" gives
// "OT", a single word one letter, and a name of spaces nothing. Only a to z are raised to
// capitals; other letters stay as written.
std::string AuthorPortraits::initials(const std::string& name)
{
    std::vector<std::vector<char32_t>> words;
    std::vector<char32_t> word;
    for (char32_t c : codePoints(firstAuthor(name))) {
        if (c == U' ') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty())
        words.push_back(word);
    auto upper = [](char32_t c) { return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c; };
    std::string out;
    if (!words.empty())
        out += utf8(upper(words.front().front()));
    if (words.size() > 1)
        out += utf8(upper(words.back().front()));
    return out;
}

// The colour comes from the whole credited name but the letters from its first author only, so two
// credits that start with the same person can share initials and differ in colour.
Raster AuthorPortraits::draw(const std::string& name)
{
    // A colour of the name's own, light enough to carry white letters, a little lighter
    // towards the top.
    std::uint32_t hash = nameHash(name);
    double hue = hash % 360;
    Raster portrait(kPortraitSide, kPortraitSide, 3);
    for (int y = 0; y < kPortraitSide; ++y)
        for (int x = 0; x < kPortraitSide; ++x)
            fromHsv(hue, 0.5, 0.68 - 0.12 * y / kPortraitSide, portrait.at(x, y));

    std::vector<char32_t> letters = codePoints(initials(name));
    // Without initials the plain coloured square is the portrait, and the font is not loaded.
    if (letters.empty())
        return portrait;
    auto face = display::FontFace::fromFile(platform::Directories::application() / kFont);
    int size = letters.size() > 1 ? 54 : 64;
    struct Placed {
        display::FontFace::Coverage coverage;
        int x;
    };
    std::vector<Placed> placed;
    double pen = 0;
    // Zero stands for no letter before this one, so kerning starts with the second.
    unsigned previous = 0;
    // The extents start inside out, so the first glyph's box replaces all four. They are measured
    // with y pointing down from the baseline, which is why coverage.top is negated.
    int left = 1 << 20, right = -(1 << 20), top = 1 << 20, bottom = -(1 << 20);
    for (char32_t letter : letters) {
        const display::FontFace::Glyph& glyph = face->glyph(letter);
        if (previous)
            pen += face->kerning(previous, glyph.index) * size;
        display::FontFace::Coverage coverage = face->render(glyph.index, size, false);
        int x = int(std::lround(pen)) + coverage.left;
        left = std::min(left, x);
        right = std::max(right, x + coverage.width);
        top = std::min(top, -coverage.top);
        bottom = std::max(bottom, coverage.height - coverage.top);
        // The coverage is moved away here, so the extents have to be read from it before this
        // line.
        placed.push_back({std::move(coverage), x});
        pen += glyph.advance * size;
        previous = glyph.index;
    }
    // The ink, not the advance, is centred: initials sit in the middle of the square.
    int ox = (kPortraitSide - (right - left)) / 2 - left, oy = (kPortraitSide - (bottom - top)) / 2 - top;
    for (const Placed& p : placed)
        for (int j = 0; j < p.coverage.height; ++j)
            for (int i = 0; i < p.coverage.width; ++i) {
                int x = ox + p.x + i, y = oy - p.coverage.top + j;
                // Ink that reaches past the square is cut off, as the raster has no pixels there.
                if (x < 0 || y < 0 || x >= kPortraitSide || y >= kPortraitSide)
                    continue;
                float a = p.coverage.alpha[std::size_t(j) * std::size_t(p.coverage.width) + std::size_t(i)] / 255.0f;
                float* out = portrait.at(x, y);
                // Blends towards white by the glyph's coverage: a channel of 0.56 at half coverage
                // becomes 0.78, and at full coverage 1.
                for (int c = 0; c < 3; ++c)
                    out[c] += (1.0f - out[c]) * a;
            }
    return portrait;
}

AuthorPortraits::AuthorPortraits(const AlbumSources& sources)
{
    for (const std::string& id : sources.allIds()) {
        nlohmann::json credits = sources.creditsOf(id);
        if (!credits.contains("author") || !credits["author"].is_object())
            continue;
        const nlohmann::json& author = credits["author"];
        if (author.contains("profile_image_url") || !author.contains("name") || !author["name"].is_string())
            continue;
        std::string name = author["name"].get<std::string>();
        // A name's portrait depends on nothing but the name, so one drawing serves all images
        // credited to it.
        if (name.empty() || pathOf_.count(name))
            continue;
        platform::Bytes png = platform::ImageCodec::encodePng(draw(name).toBitmap());
        // The file name is derived from the PNG's bytes, so equal pictures fall on one path and
        // one entry of files_.
        std::string path = std::string(kFolder) + "/" + ContentVersion::of(png) + ".png";
        pathOf_[name] = path;
        files_[path] = std::move(png);
    }
}

// Changes the caller's entries in place; an author whose name has no portrait is left alone. All
// portraits are written, linked or not, and their paths, relative to folder, are appended to
// written.
void AuthorPortraits::addTo(nlohmann::json& images, const std::filesystem::path& folder, std::vector<std::string>& written) const
{
    for (auto& item : images.items()) {
        nlohmann::json& entry = item.value();
        if (!entry.contains("author") || !entry["author"].is_object() || entry["author"].contains("profile_image_url"))
            continue;
        nlohmann::json& author = entry["author"];
        if (author.contains("name") && author["name"].is_string())
            if (auto it = pathOf_.find(author["name"].get<std::string>()); it != pathOf_.end())
                author["profile_image_url"] = it->second;
    }
    for (const auto& [path, bytes] : files_) {
        platform::FileSystem::writeFileAtomic(folder / path, bytes);
        written.push_back(path);
    }
}

} // namespace album

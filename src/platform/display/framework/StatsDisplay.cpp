/*
 * Draws a few lines of figures as one mesh of quads, textured from a strip of glyphs built in
 * code. Elapsed time and frames add up until an interval is full; then the text is formatted, the
 * quads are rebuilt and the box behind them is resized. The glyph strip is shared by every
 * instance, while the counters and the last text belong to each one.
 */
#include "platform/display/framework/StatsDisplay.h"

#include "platform/display/textures/TextureSource.h"

#include <cstdio>
#include <fstream>
#include <string_view>
#include <unistd.h>

namespace display {

namespace {
constexpr int kGlyphW = 5, kGlyphH = 7, kCellW = 6, kLineH = 9;
// A character's index here is also its index in kGlyphs and its cell in the texture, so both lists
// must keep the same order. The assertion below compares only their lengths.
constexpr std::string_view kCharacters = "0123456789.: ABDEFMPRSTWX";
// Each glyph: 7 rows of 5 pixels, '#' lit.
constexpr const char* kGlyphs[] = {
    ".###.#...##..###.#.###..##...#.###.",  // '0'
    "..#...##....#....#....#....#...###.",  // '1'
    ".###.#...#....#...#...#...#...#####",  // '2'
    "#####...#...#.....#.....##...#.###.",  // '3'
    "...#...##..#.#.#..#.#####...#....#.",  // '4'
    "######....####.....#....##...#.###.",  // '5'
    "..##..#...#....####.#...##...#.###.",  // '6'
    "#####....#...#...#...#....#....#...",  // '7'
    ".###.#...##...#.###.#...##...#.###.",  // '8'
    ".###.#...##...#.####....#...#..##..",  // '9'
    "..........................##...##..",  // '.'
    "......##...##........##...##.......",  // ':'
    "...................................",  // ' '
    ".###.#...##...#######...##...##...#",  // 'A'
    "####.#...##...#####.#...##...#####.",  // 'B'
    "###..#..#.#...##...##...##..#.###..",  // 'D'
    "######....#....####.#....#....#####",  // 'E'
    "######....#....####.#....#....#....",  // 'F'
    "#...###.###.#.##.#.##...##...##...#",  // 'M'
    "####.#...##...#####.#....#....#....",  // 'P'
    "####.#...##...#####.#.#..#..#.#...#",  // 'R'
    ".#####....#.....###.....#....#####.",  // 'S'
    "#####..#....#....#....#....#....#..",  // 'T'
    "#...##...##...##.#.##.#.##.#.#.#.#.",  // 'W'
    "#...##...#.#.#...#...#.#.#...##...#",  // 'X'
};
static_assert(std::size(kGlyphs) == kCharacters.size());

std::shared_ptr<Texture> glyphTexture()
{
    // Built on the first call and kept for the rest of the process, so showing the display again
    // makes no second texture.
    static const std::shared_ptr<Texture> texture = [] {
        const int columns = int(kCharacters.size());
        auto draw = [columns] {
            platform::Bitmap b(columns * kCellW, kGlyphH);
            for (int g = 0; g < columns; ++g)
                for (int y = 0; y < kGlyphH; ++y)
                    for (int x = 0; x < kGlyphW; ++x) {
                        std::uint8_t v = kGlyphs[g][y * kGlyphW + x] == '#' ? 255 : 0;
                        std::uint8_t* p = b.pixel(g * kCellW + x, y);
                        // Every font pixel is white and only its alpha tells lit from unlit, so
                        // the shape lies in the alpha channel alone.
                        p[0] = p[1] = p[2] = 255;
                        p[3] = v;
                    }
            return b;
        };
        auto t = Texture::fromBitmap(draw());
        // The same function that drew the strip serves as restorer, so it can be rebuilt without
        // any file; it captures only the column count, by value.
        t->source()->setRestorer(draw);
        return t;
    }();
    return texture;
}
} // namespace

StatsDisplay::StatsDisplay()
{
    setTouchable(false);
    background_ = addChild(std::make_shared<Quad>(10, 10, Color::BLACK));
    background_->setAlpha(0.6);
    letters_ = addChild(std::make_shared<Mesh>(VertexData(), IndexData(), glyphTexture()));
    letters_->setSmoothing(TextureSmoothing::None);
    letters_->setPosition(2, 2);
    show("FPS\nDRAW\nMEM\nTEX");
}

std::size_t StatsDisplay::residentMemoryBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    // The second field of statm is the resident size in pages, hence the multiplication by the
    // page size below. A failed open or parse ends here with 0.
    if (!(statm >> pages >> resident))
        return 0;
    return resident * std::size_t(sysconf(_SC_PAGESIZE));
}

void StatsDisplay::advance(double passedSeconds, int drawCalls)
{
    elapsed_ += passedSeconds;
    ++frames_;
    // Past this line elapsed_ is at least the interval, so the division below cannot be by zero.
    // 30 frames in 0.5 seconds show as 60.0.
    if (elapsed_ < UPDATE_INTERVAL)
        return;
    char line[160];
    std::snprintf(line, sizeof(line), "FPS %.1f\nDRAW %d\nMEM %.1f MB\nTEX %.1f MB", frames_ / elapsed_, drawCalls,
                  double(residentMemoryBytes()) / (1024 * 1024), double(TextureSource::totalGpuBytes()) / (1024 * 1024));
    show(line);
    elapsed_ = 0;
    frames_ = 0;
}

void StatsDisplay::show(const std::string& text)
{
    // Unchanged text keeps its geometry and skips the rebuild.
    if (text == text_)
        return;
    text_ = text;
    VertexData& v = letters_->editVertexData();
    IndexData& idx = letters_->editIndexData();
    v.clear();
    idx.clear();
    const double columns = double(kCharacters.size());
    int x = 0, y = 0, widest = 0;
    for (char c : text) {
        if (c == '\n') {
            x = 0;
            y += kLineH;
            continue;
        }
        std::size_t g = kCharacters.find(c);
        // A space or a character the font lacks gets no quad but still takes up a cell.
        if (g != std::string_view::npos && c != ' ') {
            auto base = std::uint16_t(v.size());
            // u1 stops after the glyph's 5 columns and leaves out the cell's blank sixth. With 25
            // characters, '1' (g = 1) spans 0.04 to 0.0733, pixels 6 to 11 of 150.
            float u0 = float(double(g) / columns), u1 = float((double(g) + double(kGlyphW) / kCellW) / columns);
            float x0 = float(x), y0 = float(y), x1 = x0 + kGlyphW, y1 = y0 + kGlyphH;
            v.push_back({x0, y0, u0, 0});
            v.push_back({x1, y0, u1, 0});
            v.push_back({x0, y1, u0, 1});
            v.push_back({x1, y1, u1, 1});
            idx.addQuad(base, std::uint16_t(base + 1), std::uint16_t(base + 2), std::uint16_t(base + 3));
        }
        x += kCellW;
        widest = std::max(widest, x);
    }
    letters_->setVertexDataChanged();
    // Leaves 2 units around the text: widest already holds the last cell's blank column, so 3 more
    // is enough. The constructor's four lines give widest 24 and y 27, a box of 27 by 38.
    background_->resize(widest + 3, y + kGlyphH + 4);
}

} // namespace display

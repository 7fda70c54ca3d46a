#pragma once

#include "platform/display/geom/Rectangle.h"
#include "platform/display/text/HtmlText.h"

#include <vector>

// Lays runs of text out in a box: lines broken at '\n' and, with word wrap, at spaces
// before the box's width (a word longer than the box is broken between characters);
// lines aligned in the box; with auto scale, every size shrinks one point at a time
// until the text fits the box (or reaches 1 point).
//
// Metrics come from the faces in em, so the layout does not depend on the screen's
// pixel density; only drawing picks glyph bitmaps for it. Positions are in points of
// the box's space, y down, each glyph at its pen position on its baseline.

namespace display {

class FontFace;

struct PlacedGlyph {
    FontFace* face;
    unsigned glyphIndex;
    bool syntheticBold;
    double x;
    double baseline;
    double size;
    Rgb color;
};

struct TextLayoutOptions {
    double width = 0;   // may be infinite (fields that grow to their text)
    double height = 0;  // may be infinite
    bool wordWrap = true;
    bool autoScale = false;
    HorizontalAlign horizontalAlign = HorizontalAlign::Center;
    VerticalAlign verticalAlign = VerticalAlign::Center;
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    Rectangle textBounds;  // the lines' extent in the box
    double textWidth = 0;
    double textHeight = 0;
    int lineCount = 0;
    double scale = 1;  // what auto scale applied to the sizes
    // Where a text cursor stands before each character, and after the last (one more
    // entry than characters, markup excluded), in the box's space; a cursor's line is
    // the line of the character after it.
    std::vector<double> carets;
    std::vector<int> caretLines;
};

class TextLayout {
public:
    static TextLayoutResult arrange(const std::vector<TextRun>& runs, const TextLayoutOptions& options);
};

} // namespace display

/*
 * Turns runs of formatted text into positioned glyphs, line extents and caret positions. The
 * constructor of Arranger flattens the runs into one list of characters. run() then has arrange()
 * break that list into lines and measure it, repeating at smaller sizes while auto scale finds it
 * too big, and result() aligns the last arrangement in the box. The arrays of positions and lines
 * are rewritten by each arrange(), so result() must follow it with the same scale.
 */
#include "platform/display/text/TextLayout.h"

#include "platform/display/text/Font.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace display {

namespace {

// One character with all that layout needs from its run, so breaking lines never has to look at
// run boundaries. Advance is in em and size is unscaled, which lets arrange() run again at another
// scale without asking the font. The face pointer is passed on in the placed glyphs, so faces must
// outlive the result.
struct Char {
    char32_t cp;
    FontFace* face;
    bool syntheticBold;
    unsigned glyph;
    double advanceEm;
    double size;
    Rgb color;
    double letterSpacing;
    double leading;
    bool kerning;
};

// Characters from start up to but not including end; the space or line break that ended the line
// belongs to no line.
struct Line {
    std::size_t start, end;
    double width = 0;
    double ascent = 0, descent = 0, height = 0, leading = 0;
    double top = 0;
};

bool isBreakingSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\u200B';
}

// A no-break space is blank, so it is not drawn and does not widen a line, but it never offers a
// place to break.
bool isSpace(char32_t c)
{
    return isBreakingSpace(c) || c == U'\u00A0';
}

class Arranger {
public:
    Arranger(const std::vector<TextRun>& runs, const TextLayoutOptions& options) : options_(options)
    {
        for (auto& run : runs) {
            // A run without a usable font is dropped whole, so its characters have no caret
            // entries either.
            auto font = Font::findOrDefault(run.format.font);
            if (!font)
                continue;
            FontFace& face = font->face(run.format.bold);
            bool synthetic = font->isSyntheticBold(run.format.bold);
            for (char32_t c : run.text) {
                // A tab takes the glyph and advance of a space but keeps its own code point.
                char32_t shown = c == U'\t' ? U' ' : c;
                const auto& g = face.glyph(shown);
                chars_.push_back({c, &face, synthetic, g.index, g.advance, run.format.size, run.format.color,
                                  run.format.letterSpacing, run.format.leading, run.format.kerning});
            }
            if (!referenceSize_)
                referenceSize_ = run.format.size;
        }
    }

    TextLayoutResult run()
    {
        double scale = 1;
        arrange(scale);
        // Sizes shrink by a common factor, taken from the first run with a usable font and a
        // nonzero size. If that size is 12, the first step gives 11 / 12, and a 24 point run
        // beside it becomes 22. The loop stops at 1 point even if the text still does not fit.
        // Each step arranges afresh because smaller glyphs may break into different lines.
        if (options_.autoScale && referenceSize_ > 0) {
            double size = referenceSize_;
            while (!fits() && size > 1) {
                size = std::max(1.0, size - 1);
                scale = size / referenceSize_;
                arrange(scale);
            }
        }
        return result(scale);
    }

private:
    bool fits() const
    {
        // Absorbs rounding, so text exactly as wide as its box does not shrink; arrange() allows
        // the same amount before it wraps.
        constexpr double slack = 0.01;
        return textWidth_ <= options_.width + slack && textHeight_ <= options_.height + slack;
    }

    double advance(const Char& c, double scale) const
    {
        // Letter spacing is in points and stays outside the scale, so auto scale does not tighten
        // it.
        double extra = c.syntheticBold ? FontFace::SYNTHETIC_BOLD_EXTRA : 0;
        return (c.advanceEm + extra) * c.size * scale + c.letterSpacing;
    }

    // Closes the line from lineStart_ to end and starts the following one at next. The two differ
    // by one when a space or line break is swallowed, and are equal when a word is cut between
    // characters. Width reaches to the last visible character, so trailing spaces do not shift
    // centred or right-aligned lines.
    void finishLine(std::size_t end, std::size_t next, double scale)
    {
        Line line{lineStart_, end};
        for (std::size_t k = lineStart_; k < end; ++k)
            if (!isSpace(chars_[k].cp))
                line.width = std::max(line.width, xs_[k] + advances_[k]);
        // An empty line takes its height from the line break next to it.
        const std::size_t n = chars_.size();
        // In "A\n\nB" the middle line is empty and measures the second break; after a trailing
        // break, where lineStart_ equals n, the last character is used. Without characters the
        // range is empty and the metrics stay 0.
        std::size_t from = lineStart_ < n ? lineStart_ : (n ? n - 1 : 0);
        std::size_t to = end > from ? end : std::min(from + 1, n);
        for (std::size_t k = from; k < to; ++k) {
            const Char& c = chars_[k];
            double size = c.size * scale;
            line.ascent = std::max(line.ascent, c.face->ascender() * size);
            line.descent = std::max(line.descent, c.face->descender() * size);
            line.height = std::max(line.height, c.face->lineHeight() * size);
            line.leading = std::max(line.leading, c.leading);
        }
        lines_.push_back(line);
        lineStart_ = next;
    }

    void arrange(double scale)
    {
        const std::size_t n = chars_.size();
        xs_.assign(n, 0);
        advances_.assign(n, 0);
        lines_.clear();
        lineStart_ = 0;
        double pen = 0;
        std::size_t lastBreak = std::numeric_limits<std::size_t>::max();
        const Char* previous = nullptr;
        for (std::size_t i = 0; i < n; ++i) {
            const Char& c = chars_[i];
            if (c.cp == U'\n') {
                finishLine(i, i + 1, scale);
                pen = 0;
                previous = nullptr;
                lastBreak = std::numeric_limits<std::size_t>::max();
                continue;
            }
            double kern = 0;
            if (previous && previous->face == c.face && c.kerning)
                kern = c.face->kerning(previous->glyph, c.glyph) * c.size * scale;
            double x = pen + kern;
            double adv = advance(c, scale);
            // Spaces never wrap and may hang over the edge. With width 50 and characters 10 wide,
            // "abc defg" overflows at e (50 + 10), so the line ends at the space and d is placed
            // again on the next one. The test i > lineStart_ lets a character wider than the box
            // stand alone; without it the loop would never advance.
            if (options_.wordWrap && i > lineStart_ && !isSpace(c.cp) && x + adv > options_.width + 0.01) {
                bool hasBreak = lastBreak != std::numeric_limits<std::size_t>::max() && lastBreak >= lineStart_;
                if (hasBreak) {
                    finishLine(lastBreak, lastBreak + 1, scale);
                    i = lastBreak;  // the loop goes on after the space
                } else {
                    finishLine(i, i, scale);
                    --i;  // this character starts the next line
                }
                pen = 0;
                previous = nullptr;
                lastBreak = std::numeric_limits<std::size_t>::max();
                continue;
            }
            xs_[i] = x;
            advances_[i] = adv;
            pen = x + adv;
            if (isBreakingSpace(c.cp))
                lastBreak = i;
            previous = &c;
        }
        finishLine(n, n, scale);

        double y = 0;
        textWidth_ = 0;
        for (auto& line : lines_) {
            line.top = y;
            y += line.height + line.leading;
            textWidth_ = std::max(textWidth_, line.width);
        }
        const Line& last = lines_.back();
        // The last line counts only its ascent and descent, so its extra line height and leading
        // do not push the text off centre.
        textHeight_ = chars_.empty() ? 0 : last.top + std::max(last.ascent + last.descent, 0.0);
    }

    TextLayoutResult result(double scale) const
    {
        TextLayoutResult out;
        out.scale = scale;
        out.textWidth = textWidth_;
        out.textHeight = textHeight_;
        out.lineCount = chars_.empty() ? 0 : int(lines_.size());
        // An unbounded box is taken as large as the text, which keeps the alignment offsets
        // finite.
        double boxW = std::isfinite(options_.width) ? options_.width : textWidth_;
        double boxH = std::isfinite(options_.height) ? options_.height : textHeight_;
        // Text taller than the box gets a negative offset here unless aligned to the top: 120
        // points centred in 100 start at -10.
        double yOff = options_.verticalAlign == VerticalAlign::Top      ? 0
                      : options_.verticalAlign == VerticalAlign::Bottom ? boxH - textHeight_
                                                                        : (boxH - textHeight_) / 2;
        double minX = std::numeric_limits<double>::max();
        out.glyphs.reserve(chars_.size());
        out.carets.assign(chars_.size() + 1, 0);
        out.caretLines.assign(chars_.size() + 1, 0);
        for (std::size_t lineIndex = 0; lineIndex < lines_.size(); ++lineIndex) {
            const Line& line = lines_[lineIndex];
            double xOff = options_.horizontalAlign == HorizontalAlign::Left    ? 0
                          : options_.horizontalAlign == HorizontalAlign::Right ? boxW - line.width
                                                                               : (boxW - line.width) / 2;
            minX = std::min(minX, xOff);
            double baseline = yOff + line.top + line.ascent;
            // Includes the line's end, so a caret can stand after its last character. When a word
            // was cut, that index is also the start of the next line, whose later pass overwrites
            // the entry.
            for (std::size_t k = line.start; k <= line.end && k <= chars_.size(); ++k) {
                bool atEnd = k == line.end;
                out.carets[k] = xOff + (atEnd ? (k > line.start ? xs_[k - 1] + advances_[k - 1] : 0) : xs_[k]);
                out.caretLines[k] = int(lineIndex);
            }
            for (std::size_t k = line.start; k < line.end; ++k) {
                const Char& c = chars_[k];
                if (c.cp == U'\n' || isSpace(c.cp))
                    continue;
                out.glyphs.push_back({c.face, c.glyph, c.syntheticBold, xOff + xs_[k], baseline, c.size * scale,
                                      c.color});
            }
        }
        if (chars_.empty())
            minX = 0;
        out.textBounds = {minX, yOff, textWidth_, textHeight_};
        return out;
    }

    TextLayoutOptions options_;
    std::vector<Char> chars_;
    double referenceSize_ = 0;
    std::vector<double> xs_, advances_;
    std::vector<Line> lines_;
    std::size_t lineStart_ = 0;
    double textWidth_ = 0, textHeight_ = 0;
};

} // namespace

TextLayoutResult TextLayout::arrange(const std::vector<TextRun>& runs, const TextLayoutOptions& options)
{
    return Arranger(runs, options).run();
}

} // namespace display

/*
 * Composes one picture from two rows of the same pair, the upper bare and the lower marked, under
 * a heading with counts. All positions follow from the size of the original, so the altered copy
 * is expected to match it. Each panel is pasted before its marks are drawn, because pasting
 * afterwards would cover them.
 */
#include "album/sheet/ContactSheet.h"

#include "album/diff/NarrowestView.h"
#include "album/sheet/BitmapFont.h"
#include "album/sheet/Canvas.h"

#include <algorithm>

namespace album {

namespace {

constexpr int kMargin = 12;
constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kBackground{0.12f, 0.12f, 0.14f};

// Ratings other than 1 and 3 count as normal, here, in ratingLetter and in the heading's sum
// alike.
Rgb ratingColour(int rating)
{
    switch (rating) {
    case 1:
        return {0.2f, 0.9f, 0.3f};
    case 3:
        return {1.0f, 0.25f, 0.2f};
    default:
        return {1.0f, 0.7f, 0.1f};
    }
}

char ratingLetter(int rating)
{
    return rating == 1 ? 'E' : rating == 3 ? 'H' : 'N';
}

} // namespace

Raster ContactSheet::draw(const std::string& title, const Raster& original, const Raster& altered,
                          const std::vector<SheetDifference>& differences, double safeX)
{
    int w = original.width(), h = original.height();
    // Text grows with the picture: a height of 512 gives scale 2, and heights below 256 are kept
    // at 1.
    int scale = std::max(1, h / 256);
    int titleHeight = BitmapFont::kHeight * scale * 2 + kMargin;
    // For a 1024 x 512 picture the title takes 7 * 2 * 2 + 12 = 40 pixels and the sheet is 2084 x
    // 1100.
    Raster sheet(2 * w + 3 * kMargin, titleHeight + 2 * h + 3 * kMargin, 3);
    Canvas canvas(sheet);
    canvas.fill({0, 0, double(sheet.width()), double(sheet.height())}, kBackground);

    int easy = 0, hard = 0;
    for (const auto& d : differences) {
        easy += d.rating == 1;
        hard += d.rating == 3;
    }
    // Normal is what remains: ratings 1, 1, 2, 3 give "2 E 1 N 1 H".
    std::string heading = title + "  " + std::to_string(differences.size()) + " DIFFERENCES  " + std::to_string(easy) +
                          " E " + std::to_string(int(differences.size()) - easy - hard) + " N " + std::to_string(hard) + " H";
    canvas.text(kMargin, kMargin / 2, heading, kWhite, scale * 2);

    int top = titleHeight + kMargin;
    const Raster* panels[2] = {&original, &altered};
    display::Rectangle view = NarrowestView::region(w, h, safeX);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column) {
            int x = kMargin + column * (w + kMargin), y = top + row * (h + kMargin);
            sheet.paste(*panels[column], x, y);
            if (row == 0)
                continue;
            canvas.dashedOutline(view.translated(x, y), kWhite, std::max(1, scale / 2), 6 * scale);
            for (std::size_t i = 0; i < differences.size(); ++i) {
                const SheetDifference& d = differences[i];
                Rgb colour = ratingColour(d.rating);
                canvas.outline(d.bounds.translated(x, y), colour, std::max(2, scale));
                // The number is the position counted from 0, so the first difference, if easy,
                // reads "0E" and then its kind.
                std::string label = std::to_string(i) + ratingLetter(d.rating) + (d.label.empty() ? "" : " " + d.label);
                // The label sits 3 pixels above the frame. At scale 2 that takes 17 pixels, so a
                // frame starting less than 17 below the panel's top gets its label underneath
                // instead.
                int labelY = int(d.bounds.y) + y - BitmapFont::kHeight * scale - 3;
                if (labelY < y)
                    labelY = int(d.bounds.bottom()) + y + 3;
                // One pixel wider than the text on each side, which is why the text starts at + 1
                // and the backing at labelY - 1.
                display::Rectangle backing{double(int(d.bounds.x) + x), double(labelY - 1),
                                           double(BitmapFont::textWidth(label) * scale + 2),
                                           double(BitmapFont::kHeight * scale + 2)};
                canvas.fill(backing, {0, 0, 0}, 0.6f);
                canvas.text(int(d.bounds.x) + x + 1, labelY, label, colour, scale);
            }
        }
    return sheet;
}

} // namespace album

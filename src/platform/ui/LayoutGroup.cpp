/*
 * Measures the children's bounds in the group's own space, then shifts each child so that its
 * bounds land in a column, a row or wrapped rows. Each call of layout() starts over from the
 * children's present sizes, and setOptions() runs it at once. The group's own size is not stored:
 * the room to align in comes from the options or from the largest child.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <vector>

namespace ui {

using display::DisplayObject;
using display::Rectangle;

namespace {
double aligned(LayoutAlign align, double start, double room, double size)
{
    // With start 10, room 100 and size 40, Start gives 10, Center 40 and End 70.
    switch (align) {
    case LayoutAlign::Center: return start + (room - size) / 2;
    case LayoutAlign::End: return start + room - size;
    default: return start;
    }
}

// Moves child so that its bounds' top left lands on (x, y).
void place(DisplayObject& child, const Rectangle& b, double x, double y)
{
    // Only the difference is added, because position and bounds may differ: a child at x 5 whose
    // bounds begin at -5 must go to 20 for its bounds to begin at 10.
    child.setPosition(child.x() + x - b.x, child.y() + y - b.y);
}
} // namespace

LayoutGroup::LayoutGroup(LayoutOptions options) : options_(options) {}

void LayoutGroup::setOptions(const LayoutOptions& options)
{
    options_ = options;
    layout();
}

void LayoutGroup::layout()
{
    const LayoutOptions& o = options_;
    std::vector<Rectangle> sizes;
    sizes.reserve(children().size());
    double widest = 0, tallest = 0;
    for (auto& child : children()) {
        // All sizes are taken before a child moves; place() only shifts, so the widths and heights
        // stay valid for the whole pass.
        sizes.push_back(child->bounds(this));
        widest = std::max(widest, sizes.back().width);
        tallest = std::max(tallest, sizes.back().height);
    }
    // A width of 200 with a padding of 10 leaves 180 to align in; the padding is taken off both
    // sides.
    const double inner = o.width > 0 ? o.width - 2 * o.padding : widest;
    const auto& kids = children();

    if (o.direction == LayoutDirection::Vertical) {
        double y = o.padding;
        for (std::size_t i = 0; i < kids.size(); ++i) {
            place(*kids[i], sizes[i], aligned(o.align, o.padding, inner, sizes[i].width), y);
            y += sizes[i].height + o.gap;
        }
        return;
    }
    if (o.direction == LayoutDirection::Horizontal) {
        double x = o.padding;
        for (std::size_t i = 0; i < kids.size(); ++i) {
            place(*kids[i], sizes[i], x, aligned(o.align, o.padding, tallest, sizes[i].height));
            x += sizes[i].width + o.gap;
        }
        return;
    }
    // Flow: rows that wrap before the width, each aligned on its own.
    const bool wraps = o.width > 0;
    double y = o.padding;
    std::size_t rowStart = 0;
    while (rowStart < kids.size()) {
        std::size_t rowEnd = rowStart;
        double rowWidth = 0, rowHeight = 0;
        while (rowEnd < kids.size()) {
            double next = rowWidth + (rowEnd > rowStart ? o.gap : 0) + sizes[rowEnd].width;
            // With an inner width of 100, a gap of 10 and widths 40, 40 and 30, the sums are 40,
            // 90 and 130, so the third child starts a new row. The first child of a row is taken
            // however wide it is, or rowStart would never advance. The small margin absorbs
            // rounding in the sums.
            if (wraps && rowEnd > rowStart && next > inner + 1e-9)
                break;
            rowWidth = next;
            rowHeight = std::max(rowHeight, sizes[rowEnd].height);
            ++rowEnd;
        }
        // Without wrapping the room equals the row's width, so every alignment starts the row at
        // the padding.
        double x = aligned(o.align, o.padding, wraps ? inner : rowWidth, rowWidth);
        for (std::size_t i = rowStart; i < rowEnd; ++i) {
            place(*kids[i], sizes[i], x, aligned(o.verticalAlign, y, rowHeight, sizes[i].height));
            x += sizes[i].width + o.gap;
        }
        y += rowHeight + o.rowGap;
        rowStart = rowEnd;
    }
}

} // namespace ui

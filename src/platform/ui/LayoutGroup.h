#pragma once

#include "platform/display/scene/Container.h"

// A container that places its children: in a column, in a row, or flowed into rows
// that wrap at a width (a row of buttons that breaks onto a second line on a narrow
// screen), with gaps between them, padding around them and an alignment across.
// Children are placed by their bounds, so a child with a pivot lands right too.
//
// layout() places them; add(child) adds one and lays out. After changing a child's
// size, call layout() again. Loop thread only.

namespace ui {

enum class LayoutDirection { Vertical, Horizontal, Flow };
enum class LayoutAlign { Start, Center, End };

struct LayoutOptions {
    LayoutDirection direction = LayoutDirection::Vertical;
    double gap = 0;        // between neighbours
    double rowGap = 0;     // between the rows of a flow
    double padding = 0;    // around everything
    // Across the direction (a column's horizontal alignment, a row's vertical one); a
    // flow aligns each row horizontally with it and the items in a row vertically
    // with verticalAlign.
    LayoutAlign align = LayoutAlign::Start;
    LayoutAlign verticalAlign = LayoutAlign::Start;
    // The width to align in and to wrap a flow at; 0: as wide as the widest child
    // (a flow then never wraps).
    double width = 0;
};

class LayoutGroup : public display::Container {
public:
    explicit LayoutGroup(LayoutOptions options = {});

    const LayoutOptions& options() const { return options_; }
    void setOptions(const LayoutOptions& options);

    template <typename T>
    std::shared_ptr<T> add(std::shared_ptr<T> child)
    {
        addChild(child);
        layout();
        return child;
    }
    void layout();

private:
    LayoutOptions options_;
};

} // namespace ui

/*
 * Checks where LayoutGroup puts its children as a column, a row and wrapped rows. Each case lays
 * out plain quads and compares their bounds, measured in the group's own coordinates.
 */
#include "platform/display/scene/Quad.h"
#include "platform/ui/LayoutGroup.h"

#include <gtest/gtest.h>

using namespace display;
using namespace ui;

namespace {
std::vector<Rectangle> placed(LayoutOptions options, std::vector<Point> sizes)
{
    LayoutGroup group(options);
    for (Point s : sizes)
        group.add(std::make_shared<Quad>(s.x, s.y));
    std::vector<Rectangle> out;
    for (auto& child : group.children())
        out.push_back(child->bounds(&group));
    return out;
}
} // namespace

TEST(LayoutGroup, ColumnsRowsAndFlowedRowsWithGapsAndAlignment)
{
    LayoutOptions column;
    column.gap = 5;
    column.align = LayoutAlign::Center;
    auto c = placed(column, {{40, 10}, {20, 20}});
    EXPECT_EQ(c[0], Rectangle(0, 0, 40, 10));
    // The widest child is 40, so x = (40 - 20) / 2 = 10, and y = 10 + gap 5 = 15.
    EXPECT_EQ(c[1], Rectangle(10, 15, 20, 20));

    LayoutOptions row;
    row.direction = LayoutDirection::Horizontal;
    row.gap = 10;
    row.padding = 2;
    row.align = LayoutAlign::End;
    auto r = placed(row, {{30, 10}, {30, 30}});
    // End aligns to the tallest child: y = 2 + 30 - 10 = 22. The next x is 2 + 30 + 10 = 42.
    EXPECT_EQ(r[0], Rectangle(2, 22, 30, 10));
    EXPECT_EQ(r[1], Rectangle(42, 2, 30, 30));

    // Three buttons of 80 in 200 points: two fit a row, the third wraps, rows centred.
    LayoutOptions flow;
    flow.direction = LayoutDirection::Flow;
    flow.width = 200;
    flow.gap = 10;
    flow.rowGap = 4;
    flow.align = LayoutAlign::Center;
    flow.verticalAlign = LayoutAlign::Center;
    auto f = placed(flow, {{80, 20}, {80, 30}, {80, 20}});
    // The first row is 170 wide, so it starts at (200 - 170) / 2 = 15.
    EXPECT_EQ(f[0], Rectangle(15, 5, 80, 20));
    EXPECT_EQ(f[1], Rectangle(105, 0, 80, 30));
    EXPECT_EQ(f[2], Rectangle(60, 34, 80, 20));
}

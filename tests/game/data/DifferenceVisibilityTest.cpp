/*
 * Checks when a difference counts as visible, with both limits tested at their exact value: 80
 * percent inside the region is still visible, while 20 percent under a corner overlay already
 * hides it.
 */
#include "game/data/DifferenceVisibility.h"

#include <gtest/gtest.h>

using game::DifferenceVisibility;
using Box = display::Rectangle;

TEST(DifferenceVisibility, EightyPercentInsideTheRegionIsVisible)
{
    Box visible{100, 0, 200, 200};
    DifferenceVisibility::Overlays none;
    struct Case {
        double x;
        bool visible;
    } cases[] = {
        {80, true},   // 80 of 100 pixels inside
        {79, false},  // 79 inside
        {150, true},
        {281, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DifferenceVisibility::isVisible({c.x, 50, 100, 10}, visible, none), c.visible) << "x " << c.x;
}

TEST(DifferenceVisibility, AFifthUnderACornerOverlayHides)
{
    Box visible{0, 0, 300, 200};
    DifferenceVisibility::Overlays overlays{20, 40, 10};
    // 10 x 10 differences at each corner, with exactly 20 of their 100 pixels covered...
    EXPECT_FALSE(DifferenceVisibility::isVisible({18, 0, 10, 10}, visible, overlays));
    // The overlay on the right is 40 wide and starts at 300 - 40 = 260, so it covers 2 of the 10
    // columns.
    EXPECT_FALSE(DifferenceVisibility::isVisible({252, 190, 10, 10}, visible, overlays));
    // ...and with 19 covered.
    EXPECT_TRUE(DifferenceVisibility::isVisible({0, 9.1, 10, 10}, visible, overlays));
    // Columns 100 to 110 lie between the overlays, which end at 20 and start at 260.
    EXPECT_TRUE(DifferenceVisibility::isVisible({100, 0, 10, 10}, visible, overlays));
    EXPECT_FALSE(DifferenceVisibility::isVisible({100, 0, 0, 10}, visible, overlays)) << "an empty difference";
}

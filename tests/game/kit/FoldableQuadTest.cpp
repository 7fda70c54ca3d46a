/*
 * Checks that a quad's top corners can be lowered one by one, and that its hit area follows the
 * new outline while the texture coordinates stay.
 */
#include "game/kit/FoldableQuad.h"

#include <gtest/gtest.h>

TEST(FoldableQuad, LowersItsTopCornersAndHitsOnlyWhatIsLeft)
{
    game::FoldableQuad quad(100, 50);
    EXPECT_EQ(quad.leftHeight(), 50);
    EXPECT_EQ(quad.rightHeight(), 50);
    EXPECT_TRUE(quad.hitTest({99, 1}));

    quad.setRightHeight(0);  // the top right corner down at the bottom
    const auto& v = quad.vertexData();
    EXPECT_EQ(v[0].y, 0);
    EXPECT_EQ(v[1].y, 50);
    EXPECT_EQ(v[1].u, 1);  // texture coordinates stay
    EXPECT_EQ(v[1].v, 0);
    // The top edge now falls from y 0 to y 50, so it is at 45 where x is 90 and at 5 where x is
    // 10.
    EXPECT_FALSE(quad.hitTest({90, 20}));
    EXPECT_TRUE(quad.hitTest({10, 20}));

    quad.setLeftHeight(10);
    // Heights count from the bottom, so 10 of 50 puts the corner at y 40.
    EXPECT_EQ(quad.vertexData()[0].y, 40);
    EXPECT_FALSE(quad.hitTest({10, 20}));
    EXPECT_TRUE(quad.hitTest({1, 45}));
}

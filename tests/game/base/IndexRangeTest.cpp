/*
 * Pins how a start and a length become a half-open range: a negative start is raised to zero
 * before the length is added, so (-3, 5) ends at 5 and not at 2.
 */
#include "game/base/IndexRange.h"

#include <gtest/gtest.h>

#include <climits>

using game::IndexRange;

TEST(IndexRange, NegativeStartsAndLengthsAreStoredAsZero)
{
    struct Case {
        int start, length;
        int storedStart, storedEnd;
    } cases[] = {
        {2, 3, 2, 5}, {-3, 5, 0, 5}, {2, -1, 2, 2}, {0, 0, 0, 0}, {-1, -1, 0, 0},
        {INT_MAX - 1, 10, INT_MAX - 1, INT_MAX},  // the end never passes the largest int
    };
    for (const Case& c : cases) {
        IndexRange range(c.start, c.length);
        EXPECT_EQ(range.startIndex(), c.storedStart);
        EXPECT_EQ(range.endIndex(), c.storedEnd);
    }
}

TEST(IndexRange, ContainsItsHalfOpenInterval)
{
    IndexRange range(-3, 5);
    EXPECT_EQ(range.toArray(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(range.contains(-1));
    EXPECT_TRUE(range.contains(0));
    EXPECT_TRUE(range.contains(4));
    EXPECT_FALSE(range.contains(5));

    // A negative length leaves the end at the start: 2 to 2 holds nothing, not even 2 itself.
    IndexRange empty(2, -1);
    EXPECT_TRUE(empty.toArray().empty());
    EXPECT_FALSE(empty.contains(2));
}

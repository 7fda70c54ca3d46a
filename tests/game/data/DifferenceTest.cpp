/*
 * Checks the rating scale and the rectangle of a difference, with its JSON form. A rating outside
 * the range is treated in two ways: fromObject() clamps it, while the constructor and setRating()
 * replace it by NORMAL. Coordinates keep their fractions in memory and are rounded by toObject().
 */
#include "game/data/Difference.h"

#include <gtest/gtest.h>

#include <type_traits>

using game::Difference;
using game::Rating;

static_assert(!std::is_default_constructible_v<Rating>);

TEST(Rating, ClampCutsThenClamps)
{
    struct Case {
        double rating;
        int clamped;
    } cases[] = {{-4, 1}, {0, 1}, {1, 1}, {1.9, 1}, {2, 2}, {2.9, 2}, {3, 3}, {7, 3}, {1e300, 3}, {std::nan(""), 2}};
    // The fraction is cut first, so 2.9 gives 2. A value like 1e300 does not fit an int and has to
    // be limited before it is converted; NaN has no place in the order and gives the middle
    // rating, 2.
    for (const Case& c : cases)
        EXPECT_EQ(Rating::clamp(c.rating), c.clamped) << c.rating;
    EXPECT_FALSE(Rating::isValid(0));
    EXPECT_TRUE(Rating::isValid(Rating::EASY));
    EXPECT_TRUE(Rating::isValid(Rating::HARD));
    EXPECT_FALSE(Rating::isValid(4));
}

TEST(Difference, ReadsRecordsFromTheImageDataFile)
{
    struct Case {
        const char* record;
        double x, y, width, height;
        int rating;
    } cases[] = {
        {R"({"x": 10, "y": 20, "width": 30, "height": 40})", 10, 20, 30, 40, Rating::NORMAL},
        {R"({"x": 1, "y": 2, "width": 3, "height": 4, "rating": 7})", 1, 2, 3, 4, Rating::HARD},
        {R"({"x": 1, "y": 2, "width": 3, "height": 4, "rating": 0})", 1, 2, 3, 4, Rating::EASY},
        {R"({"x": 1, "y": 2, "width": 3, "height": 4, "rating": 1.5})", 1, 2, 3, 4, Rating::EASY},
        // Wrong types read as missing.
        {R"({"x": "1", "y": null, "width": [3], "height": 4.5, "rating": "3"})", 0, 0, 0, 4.5, Rating::NORMAL},
        {R"([1, 2, 3, 4])", 0, 0, 0, 0, Rating::NORMAL},
        {R"("text")", 0, 0, 0, 0, Rating::NORMAL},
    };
    for (const Case& c : cases) {
        Difference d = Difference::fromObject(nlohmann::json::parse(c.record));
        EXPECT_EQ(d.x(), c.x) << c.record;
        EXPECT_EQ(d.y(), c.y) << c.record;
        EXPECT_EQ(d.width(), c.width) << c.record;
        EXPECT_EQ(d.height(), c.height) << c.record;
        EXPECT_EQ(d.rating(), c.rating) << c.record;
    }
}

TEST(Difference, WritesWholePixelsWithHalvesRoundedUp)
{
    // Halves go up below zero too: -0.5 becomes 0, not -1. The dumped keys are in alphabetical
    // order.
    Difference d(10.5, 10.49, 0.5, -0.5, Rating::EASY);
    EXPECT_EQ(d.toObject().dump(), R"({"height":0,"rating":1,"width":1,"x":11,"y":10})");
    Difference back = Difference::fromObject(Difference(12, 13, 14, 15, Rating::HARD).toObject());
    EXPECT_EQ(back.toObject(), Difference(12, 13, 14, 15, Rating::HARD).toObject());
}

TEST(Difference, RatingsOutsideTheRangeStoreNormal)
{
    Difference d(0, 0, 1, 1, 0);
    EXPECT_EQ(d.rating(), Rating::NORMAL);
    d.setRating(Rating::HARD);
    EXPECT_EQ(d.rating(), Rating::HARD);
    // HARD is stored at this point, so the check shows that 4 neither keeps the old rating nor
    // clamps to HARD.
    d.setRating(4);
    EXPECT_EQ(d.rating(), Rating::NORMAL);
    d.setBounds(5, 6, 7, 8);
    EXPECT_EQ(d.width(), 7);
}

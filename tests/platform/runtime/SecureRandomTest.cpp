#include "platform/runtime/SecureRandom.h"

#include <gtest/gtest.h>

#include <algorithm>

using platform::SecureRandom;

TEST(SecureRandom, FillsLongBuffersCompletely)
{
    // Longer than one getrandom call is guaranteed to deliver.
    auto a = SecureRandom::bytes(4096);
    auto b = SecureRandom::bytes(4096);
    ASSERT_EQ(a.size(), 4096u);
    EXPECT_NE(a, b);
    // A byte value that never turns up in the tail would mean the tail stayed unwritten.
    EXPECT_TRUE(std::any_of(a.end() - 64, a.end(), [](std::uint8_t v) { return v != 0; }));
    EXPECT_TRUE(SecureRandom::bytes(0).empty());
}

TEST(SecureRandom, DoublesStayInTheHalfOpenUnitRange)
{
    double low = 1, high = 0;
    for (int i = 0; i < 10000; ++i) {
        double r = SecureRandom::nextDouble();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        low = std::min(low, r);
        high = std::max(high, r);
    }
    EXPECT_LT(low, 0.01);
    EXPECT_GT(high, 0.99);
}

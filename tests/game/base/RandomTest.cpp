/*
 * Checks that equal seeds give equal sequences, that a string, a pair of words or the run loop's
 * clock can seed a generator, and that the doubles, ranges and shuffles drawn from it keep their
 * bounds and elements. Literal numbers pin the sequence itself; elsewhere two generators seeded
 * alike are compared. Drawing moves a generator on, so a comparison needs both at the same point
 * of their sequences.
 */
#include "game/base/Random.h"

#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <algorithm>
#include <numeric>

using game::Random;

namespace {

std::vector<std::uint32_t> draws(Random& random, int count)
{
    std::vector<std::uint32_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back(random.getUint());
    return out;
}

} // namespace

TEST(Random, SequencesAreFixedForEveryDevice)
{
    // These numbers are what every device of a player computes; changing them changes
    // which initial images a player gets.
    Random plain(Random::Seeding::None);
    EXPECT_EQ(draws(plain, 5), (std::vector<std::uint32_t>{820856226, 2331188998, 4033440000, 3169966213, 2572821606}));

    Random guest = Random::fromString("guest");
    EXPECT_EQ(guest.w(), 2224569440u);
    EXPECT_EQ(guest.z(), 4158303681u);
    EXPECT_EQ(draws(guest, 3), (std::vector<std::uint32_t>{3700990616, 3957813269, 1924460856}));

    Random again = Random::fromString("guest");
    Random other = Random::fromString("guest2");
    EXPECT_EQ(draws(again, 3), (std::vector<std::uint32_t>{3700990616, 3957813269, 1924460856}));
    EXPECT_NE(draws(other, 3), (std::vector<std::uint32_t>{3700990616, 3957813269, 1924460856}));
}

TEST(Random, ZeroSeedWordsKeepTheDefaults)
{
    Random zero = Random::fromSeed(0, 0);
    Random plain(Random::Seeding::None);
    EXPECT_EQ(draws(zero, 10), draws(plain, 10));

    // Each word falls back by itself: the 7 stays while the zero beside it gives way to kDefaultZ.
    Random half = Random::fromSeed(7, 0);
    EXPECT_EQ(half.w(), 7u);
    EXPECT_EQ(half.z(), Random::kDefaultZ);
}

TEST(Random, SeedsFromTheLoopsWallClock)
{
    platform::RunLoop::resetMain();
    // 2^32 + 65536 * 3 + 5 ms: u keeps the low 32 bits, v is t / 65536 cut to 32 bits.
    double t = 4294967296.0 + 65536.0 * 3 + 5;
    // Must come before the generator below is built, which takes its seed from this clock.
    platform::RunLoop::main().setWallClock(std::make_shared<platform::ManualWallClock>(t));
    Random timed;
    // t is 4295163909. Taking off 2^32 leaves 196613 for w; dividing by 65536 gives a little over
    // 65539, cut to 65539 for z.
    EXPECT_EQ(timed.w(), 65536u * 3 + 5);
    EXPECT_EQ(timed.z(), 65536u + 3);
    platform::RunLoop::resetMain();
}

TEST(Random, DoublesAndRangesStayInside)
{
    Random random = Random::fromString("range");
    std::vector<int> seen(20);
    for (int i = 0; i < 20000; ++i) {
        double d = random.getDouble();
        ASSERT_GT(d, 0.0);
        ASSERT_LT(d, 1.0);
        // The upper end is left out: -10 to 9 are 20 values, and v + 10 maps them to slots 0 to
        // 19. The asserts stop the test before a stray value could index outside seen.
        int v = random.getIntInRange(-10, 10);
        ASSERT_GE(v, -10);
        ASSERT_LE(v, 9);
        ++seen[v + 10];
    }
    for (int count : seen)
        EXPECT_GT(count, 0);
}

TEST(Random, ShuffleIsReproducibleAndKeepsTheElements)
{
    std::vector<int> list(10);
    std::iota(list.begin(), list.end(), 0);
    Random random = Random::fromString("guest");
    random.shuffleArray(list);
    // The order every device reaches from the same seed.
    EXPECT_EQ(list, (std::vector<int>{2, 1, 5, 6, 7, 4, 9, 0, 3, 8}));

    std::vector<int> big(500), again;
    std::iota(big.begin(), big.end(), 0);
    again = big;
    Random a = Random::fromSeed(11, 12), b = Random::fromSeed(11, 12);
    a.shuffleArray(big);
    b.shuffleArray(again);
    EXPECT_EQ(big, again);
    std::vector<int> sorted = big;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(sorted[i], i);

    std::vector<int> none, one{42};
    random.shuffleArray(none);
    random.shuffleArray(one);
    EXPECT_EQ(one, std::vector<int>{42});
}

#pragma once

#include "game/base/PairwiseShuffle.h"

#include <cstdint>
#include <string_view>
#include <vector>

// A seedable pseudo-random generator: Marsaglia's multiply-with-carry pair. Seeded from a
// text it gives the same sequence on every device, which is how all devices of a player
// pick the same initial images; the sequence is therefore part of the stored state of
// the game and must never change. Unseeded, it is seeded from the wall clock of the
// main run loop.
//
// Not thread-safe; a generator belongs to the loop thread like the rest of the game.

namespace game {

class Random {
public:
    static constexpr std::uint32_t kDefaultW = 521288629;
    static constexpr std::uint32_t kDefaultZ = 362436069;

    enum class Seeding { SystemTime, None };

    explicit Random(Seeding seeding = Seeding::SystemTime);

    // Seeded from the first eight bytes of the SHA-256 digest of the text's UTF-8 bytes.
    static Random fromString(std::string_view text);
    static Random fromSeed(std::uint32_t u, std::uint32_t v);

    // A zero leaves its word unchanged.
    void setSeed(std::uint32_t u, std::uint32_t v = 0);
    void setSeedFromSystemTime();

    std::uint32_t getUint();
    // (getUint + 1) / (2^32 + 2): strictly between 0 and 1.
    double getDouble();
    // In [min, max - 1] for max > min.
    int getIntInRange(int min, int max);

    template <typename T>
    void shuffleArray(std::vector<T>& list)
    {
        pairwiseShuffle(list, [this] { return getDouble(); });
    }

    std::uint32_t w() const { return w_; }
    std::uint32_t z() const { return z_; }

private:
    std::uint32_t w_ = kDefaultW;
    std::uint32_t z_ = kDefaultZ;
};

} // namespace game

/*
 * Keeps two 32-bit words of state, seeded from a text's digest, given numbers or the clock; each
 * draw advances both words, and the double and range draws are built on the integer one.
 */
#include "game/base/Random.h"

#include "game/base/SHA256.h"
#include "platform/runtime/RunLoop.h"

#include <cmath>

namespace game {

Random::Random(Seeding seeding)
{
    if (seeding == Seeding::SystemTime)
        setSeedFromSystemTime();
}

Random Random::fromString(std::string_view text)
{
    SHA256::Digest digest = SHA256::hash(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return fromSeed(platform::readU32BE(digest.data()), platform::readU32BE(digest.data() + 4));
}

Random Random::fromSeed(std::uint32_t u, std::uint32_t v)
{
    // Starts from the default words, not the clock, so a zero seed word still gives a reproducible
    // sequence.
    Random random(Seeding::None);
    random.setSeed(u, v);
    return random;
}

void Random::setSeed(std::uint32_t u, std::uint32_t v)
{
    if (u != 0)
        w_ = u;
    if (v != 0)
        z_ = v;
}

void Random::setSeedFromSystemTime()
{
    auto t = std::uint64_t(std::floor(platform::RunLoop::main().wallNowMs()));
    // The second word is the time shifted right by 16 bits, so the two words overlap.
    setSeed(std::uint32_t(t), std::uint32_t(t / 65536));
}

std::uint32_t Random::getUint()
{
    // The largest result, 36969 * 65535 + 65535, still fits 32 bits.
    z_ = 36969 * (z_ & 0xFFFF) + (z_ >> 16);
    w_ = 18000 * (w_ & 0xFFFF) + (w_ >> 16);
    return (z_ << 16) + w_;
}

double Random::getDouble()
{
    return (double(getUint()) + 1) * 2.328306435454494e-10;
}

int Random::getIntInRange(int min, int max)
{
    // For 5 and 8, a draw of 0.7 gives 5 + trunc(2.1) = 7.
    return min + int(std::trunc(getDouble() * (double(max) - double(min))));
}

} // namespace game

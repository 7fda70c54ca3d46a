#pragma once

#include <cstdint>

// The album tool's reproducible random numbers (SplitMix64). The standard library's
// distributions differ between implementations; these do not, so a seed in an image's
// source makes the same differences on every machine that runs the same tool.

namespace album {

class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    // Uniform in [0, n).
    int below(int n) { return n <= 0 ? 0 : int(uniform() * n); }

private:
    std::uint64_t state_;
};

} // namespace album

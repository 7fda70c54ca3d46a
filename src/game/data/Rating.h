#pragma once

// The difficulty of a difference, 1 (easy) to 3 (hard). Levels for images new to the
// player prefer easy differences. A collection of constants: it cannot be constructed.

namespace game {

class Rating {
public:
    static constexpr int EASY = 1;
    static constexpr int NORMAL = 2;
    static constexpr int HARD = 3;

    Rating() = delete;

    static constexpr bool isValid(int rating) { return rating >= EASY && rating <= HARD; }
    // 1 at or below 1, 3 at or above 3, else 2. A fraction is cut first; a value that is
    // no number gives 2.
    static int clamp(double rating);
};

} // namespace game

#pragma once

#include <limits>
#include <vector>

// An immutable run of image indices [startIndex, endIndex). The album gives each game
// mode one (the standard or the bonus images); statistics, player and image grid use it
// the same way. Negative starts and lengths are stored as 0, so a range is never
// inverted; a length that would carry the end past the largest int is cut there.

namespace game {

class IndexRange {
public:
    constexpr IndexRange() = default;
    constexpr IndexRange(int startIndex, int length)
        : startIndex_(startIndex < 0 ? 0 : startIndex), length_(length < 0 ? 0 : length)
    {
        if (length_ > std::numeric_limits<int>::max() - startIndex_)
            length_ = std::numeric_limits<int>::max() - startIndex_;
    }

    constexpr int startIndex() const { return startIndex_; }
    constexpr int length() const { return length_; }
    // One past the last index.
    constexpr int endIndex() const { return startIndex_ + length_; }

    constexpr bool contains(int value) const { return startIndex_ <= value && value < endIndex(); }
    std::vector<int> toArray() const;

    constexpr bool operator==(const IndexRange&) const = default;

private:
    int startIndex_ = 0;
    int length_ = 0;
};

} // namespace game

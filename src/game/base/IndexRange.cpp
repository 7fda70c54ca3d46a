/*
 * Expands a range into its indices; an empty range gives an empty vector.
 */
#include "game/base/IndexRange.h"

namespace game {

std::vector<int> IndexRange::toArray() const
{
    std::vector<int> out;
    out.reserve(std::size_t(length_));
    for (int i = startIndex_; i < endIndex(); ++i)
        out.push_back(int(i));
    return out;
}

} // namespace game

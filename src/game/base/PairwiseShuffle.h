#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// Reorders a list by deciding every comparison between two of its elements with one
// random draw in [0, 1): below 0.5 the first goes before the second, otherwise after.
// The decisions drive a merge sort written out here rather than std::sort, whose
// comparison sequence differs between standard libraries (and which is undefined for a
// comparator that is not an ordering): a player's devices must reach the same order
// from the same seeded draws, whatever platform they run on.

namespace game {

template <typename T, typename Draw>
void pairwiseShuffle(std::vector<T>& list, Draw&& draw)
{
    if (list.size() < 2)
        return;
    std::vector<T> scratch(list.size());
    // Top-down: sort both halves, then merge them, one draw per comparison.
    auto sort = [&](auto& self, std::size_t begin, std::size_t end) -> void {
        if (end - begin < 2)
            return;
        std::size_t mid = begin + (end - begin) / 2;
        self(self, begin, mid);
        self(self, mid, end);
        std::size_t left = begin, right = mid, out = begin;
        while (left < mid && right < end)
            scratch[out++] = draw() < 0.5 ? std::move(list[left++]) : std::move(list[right++]);
        while (left < mid)
            scratch[out++] = std::move(list[left++]);
        while (right < end)
            scratch[out++] = std::move(list[right++]);
        for (std::size_t i = begin; i < end; ++i)
            list[i] = std::move(scratch[i]);
    };
    sort(sort, 0, list.size());
}

} // namespace game

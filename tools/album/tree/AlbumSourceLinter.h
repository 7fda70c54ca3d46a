#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// Checks an album's sources the way a puzzle maker looks over the levels, one line per
// problem, each starting with the image source's relative path:
//   - every edit is a clean change of a thing (EditJudge, as for an edit placed by
//     hand): it ends at the thing's edge, stays on it, has a thing under it, is not cut
//     off and can be seen;
//   - each image has kMinDifferences to kMaxDifferences differences, at least kMinEasy
//     of them easy (large and bold enough to be seen at a phone's size), and those the
//     narrowest screen shows (AlbumLinter::MIN_VISIBLE at least, as the tree's lint
//     asks) spread over at least kMinQuarters of its four quarters (a difference is in
//     each quarter that holds a tenth of it).
// The pictures are judged at their working size, where the build renders them.
//
// Images are worked on by several threads; the lines come in album order.

namespace album {

class AlbumSourceLinter {
public:
    // Everything: a line for every edit too, with the judge's measures, for a puzzle
    // maker tuning an image.
    enum class Report { Problems, Everything };

    static constexpr int kMinDifferences = 8;
    static constexpr int kMaxDifferences = 12;
    static constexpr int kMinEasy = 4;
    static constexpr int kMinQuarters = 3;

    // only: the image IDs to check (empty: all); jobs: threads (0: one per processor).
    static std::vector<std::string> lint(const std::filesystem::path& sources, const std::set<std::string>& only = {},
                                         unsigned jobs = 0, Report report = Report::Problems);
};

} // namespace album

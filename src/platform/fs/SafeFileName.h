#pragma once

#include <string_view>

// Names that arrive from outside (saved-game names listed by a game service, player IDs
// from the command line, leaderboard IDs) and are to become one part of a path. Only a
// plain file name passes: letters, digits, "-", "_" and "."; not empty, no "/", no
// "..", and no leading "." (hidden files: the temporaries of atomic writes and lock
// files live there). Anything else could name a file outside the folder it was meant
// for, so callers refuse the operation instead.

namespace platform {

bool isSafeFileName(std::string_view name);

} // namespace platform

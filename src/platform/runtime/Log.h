#pragma once

#include <functional>
#include <string>
#include <string_view>

// Where the program's log lines go: standard output, the file given with --log, and any
// observers (the script runner waits for lines; tests read them). The game formats its
// lines ("[Info] ...") itself; this layer only writes whole lines.
//
// Loop thread only.

namespace platform {

class Log {
public:
    using Observer = std::function<void(std::string_view line)>;

    static void write(std::string_view line);

    // Opens (truncates) the file that receives every further line; an empty path closes it.
    // Returns false when the file cannot be opened.
    static bool setFile(const std::string& path);
    static void setStdoutEnabled(bool enabled);

    static int addObserver(Observer observer);
    static void removeObserver(int id);

    // Back to the start state: stdout on, no file, no observers.
    static void reset();
};

} // namespace platform

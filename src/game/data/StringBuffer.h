#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// An ordered list of text lines that survives the application being sent to the
// background and killed there: hibernate() moves the lines into a file, wake() brings
// them back. The analytics client keeps its unsent actions in one.
//
// The file comes back from a disk that anything may have happened to, so wake() keeps
// only the lines that the owner's check accepts and ignores a file too large to be one
// of ours. Failures of either file operation are ignored: the lines are worth keeping,
// not worth a crash or a dialog.
//
// Loop thread only; the file operations are synchronous (the file is small).

namespace game {

class StringBuffer {
public:
    using LineCheck = std::function<bool(std::string_view line)>;

    // acceptLine decides which lines of the file wake() takes back; empty takes all.
    explicit StringBuffer(std::filesystem::path file, LineCheck acceptLine = {});

    void add(std::string line);
    void addAll(const std::vector<std::string>& lines);
    // All lines, oldest first; the buffer is empty afterwards.
    std::vector<std::string> clear();
    bool isEmpty() const { return lines_.empty(); }
    int length() const { return int(lines_.size()); }

    // Replaces the file's content with the lines joined by "\n" (an empty buffer writes
    // an empty file) and empties the buffer.
    void hibernate();
    // Appends the lines of a file that holds text (after the lines added meanwhile) and
    // deletes the file; an empty file stays.
    void wake();

    const std::filesystem::path& file() const { return file_; }

    // The lines joined by "\n", without one after the last.
    static std::string join(const std::vector<std::string>& lines);

private:
    std::filesystem::path file_;
    LineCheck acceptLine_;
    std::vector<std::string> lines_;
};

} // namespace game

#pragma once

#include "platform/runtime/Log.h"

#include <string>
#include <vector>

// Collects the log lines written while it lives, and keeps them off standard output.

namespace testsupport {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& text) const;
    int count(const std::string& text) const;
    void clear() { lines_.clear(); }

private:
    int observer_;
    std::vector<std::string> lines_;
};

} // namespace testsupport

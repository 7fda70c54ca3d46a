/*
 * Keeps the log off standard output and gathers its lines through an observer, from construction
 * to destruction.
 */
#include "support/LogCapture.h"

namespace testsupport {

LogCapture::LogCapture()
{
    platform::Log::setStdoutEnabled(false);
    observer_ = platform::Log::addObserver([this](std::string_view line) { lines_.emplace_back(line); });
}

LogCapture::~LogCapture()
{
    // The observer's callback refers to this object, so it is removed before lines_ is destroyed.
    platform::Log::removeObserver(observer_);
    platform::Log::setStdoutEnabled(true);
}

bool LogCapture::contains(const std::string& text) const
{
    return count(text) > 0;
}

int LogCapture::count(const std::string& text) const
{
    int n = 0;
    for (const auto& line : lines_)
        if (line.find(text) != std::string::npos)
            ++n;
    return n;
}

} // namespace testsupport

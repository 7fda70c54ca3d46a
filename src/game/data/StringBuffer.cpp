/*
 * Collects lines in memory and moves them to a file and back, with the newline as the only
 * separator. A line that itself holds a newline would therefore come back as two. The owner pairs
 * hibernate with a later wake, which filters what it reads and then removes the file.
 */
#include "game/data/StringBuffer.h"

#include "game/base/IO.h"
#include "platform/fs/FileSystem.h"

#include <system_error>

namespace game {

namespace {
// Far beyond what a day offline records; a larger file is not one of ours.
constexpr std::uintmax_t kMaxFileSize = 16u << 20;
} // namespace

StringBuffer::StringBuffer(std::filesystem::path file, LineCheck acceptLine)
    : file_(std::move(file)), acceptLine_(std::move(acceptLine))
{
}

void StringBuffer::add(std::string line)
{
    lines_.push_back(std::move(line));
}

void StringBuffer::addAll(const std::vector<std::string>& lines)
{
    lines_.insert(lines_.end(), lines.begin(), lines.end());
}

std::vector<std::string> StringBuffer::clear()
{
    std::vector<std::string> lines;
    lines.swap(lines_);
    return lines;
}

std::string StringBuffer::join(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i];
    }
    return text;
}

void StringBuffer::hibernate()
{
    try {
        IO::writeTextToFile(file_, join(lines_));
    } catch (const platform::FileError&) {
        // Ignored: the lines stay lost with the buffer, as they would without the file.
    }
    lines_.clear();
}

void StringBuffer::wake()
{
    std::error_code error;
    auto size = std::filesystem::file_size(file_, error);
    if (error || size == 0)
        return;
    std::string text;
    // Above 16 << 20 = 16777216 bytes nothing is read: text stays empty, the loop is skipped and
    // the file is still removed.
    if (size <= kMaxFileSize) {
        try {
            text = IO::readTextFromFile(file_);
        } catch (const platform::FileError&) {
            // The file stays in place here, so a later wake can try again.
            return;
        }
    }
    std::size_t start = 0;
    // "a\nb" yields "a" from 0 to 1, then "b" from 2 to the end. After a final newline, start
    // equals the size and an empty line goes to the check.
    while (start <= text.size() && !text.empty()) {
        std::size_t end = text.find('\n', start);
        std::string_view line = std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!acceptLine_ || acceptLine_(line))
            lines_.emplace_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    try {
        platform::FileSystem::remove(file_);
    } catch (const platform::FileError&) {
    }
}

} // namespace game

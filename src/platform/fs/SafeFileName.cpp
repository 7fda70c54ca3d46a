#include "platform/fs/SafeFileName.h"

namespace platform {

bool isSafeFileName(std::string_view name)
{
    // Long enough for every name the game makes, short enough for every file system.
    constexpr std::size_t kMaxLength = 200;
    if (name.empty() || name.size() > kMaxLength || name.front() == '.' || name.find("..") != std::string_view::npos)
        return false;
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                     c == '.';
        if (!plain)
            return false;
    }
    return true;
}

} // namespace platform

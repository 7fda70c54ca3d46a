#pragma once

#include <string>

// Image IDs become file names on every device ("images/" + ID + ".atf") and names in the
// thumbnail atlas, so they are kept to letters, digits, "-" and "_": nothing that a file
// system, a URL or XML could read as something else.

namespace album {

class ImageId {
public:
    static constexpr std::size_t kMaxLength = 64;

    static bool isValid(const std::string& id);
    // Why an ID is refused, or empty when it is fine.
    static std::string problem(const std::string& id);
};

} // namespace album

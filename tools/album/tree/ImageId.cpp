/*
 * Checks the length and the characters of an image ID; problem finds the reason for a refusal, and
 * isValid only asks whether there is one.
 */
#include "album/tree/ImageId.h"

namespace album {

std::string ImageId::problem(const std::string& id)
{
    if (id.empty())
        return "the image ID is empty";
    if (id.size() > kMaxLength)
        return "the image ID \"" + id + "\" is longer than " + std::to_string(kMaxLength) + " characters";
    for (char c : id) {
        // The ranges are written out so that the locale has no say; the bytes of an accented
        // letter in UTF-8 fall outside them.
        bool fine = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!fine)
            return "the image ID \"" + id + "\" holds a character other than letters, digits, \"-\" and \"_\"";
    }
    return {};
}

bool ImageId::isValid(const std::string& id)
{
    return problem(id).empty();
}

} // namespace album

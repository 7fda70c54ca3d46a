/*
 * Decides whether a request target names a file that may be served. The text is judged first:
 * query cut off, prefix matched, and the remainder checked segment by segment. Then the file
 * system resolves links in both the root and the file, and the two are compared.
 */
#include "album/serve/ServerPath.h"

#include <system_error>

namespace album {

namespace {

bool plainSegment(const std::string& segment)
{
    // An empty segment comes from a doubled, leading or trailing slash. The dot test covers ".",
    // ".." and hidden files, while "a..b" passes.
    if (segment.empty() || segment.front() == '.')
        return false;
    for (char c : segment) {
        bool fine = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!fine)
            return false;
    }
    return true;
}

} // namespace

bool ServerPath::isOwnPath(const std::string& path)
{
    std::size_t start = 0;
    // Equality matters: for "a/" the last round starts at 2, the size, and finds the empty segment
    // that makes the path fail.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (!plainSegment(path.substr(start, end == std::string::npos ? std::string::npos : end - start)))
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
    return false;
}

ServerPathResult ServerPath::resolve(const std::filesystem::path& root, const std::string& album, const std::string& rawTarget)
{
    using Kind = ServerPathResult::Kind;
    std::string target = rawTarget.substr(0, rawTarget.find_first_of("?#"));
    std::string prefix = std::string(kPrefix) + album + "/";
    if (target.rfind(prefix, 0) != 0)
        return {target.find("..") != std::string::npos || target.find('%') != std::string::npos ? Kind::Refused : Kind::NotFound, {}};
    std::string rest = target.substr(prefix.size());

    if (!isOwnPath(rest))
        return {Kind::Refused, {}};
    std::filesystem::path relative = rest;

    std::error_code error;
    // The root is resolved too, since it may itself be reached through a link and would then never
    // match the resolved file.
    std::filesystem::path base = std::filesystem::weakly_canonical(root, error);
    if (error)
        return {Kind::NotFound, {}};
    std::filesystem::path file = std::filesystem::weakly_canonical(base / relative, error);
    if (error)
        return {Kind::NotFound, {}};
    // A link inside the folder may point out of it.
    auto [rootEnd, fileIt] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    // Whole path components are compared, so a folder "album2" does not pass as lying inside
    // "album".
    if (rootEnd != base.end())
        return {Kind::Refused, {}};
    if (!std::filesystem::is_regular_file(file, error))
        return {Kind::NotFound, {}};
    return {Kind::File, file};
}

} // namespace album

#pragma once

#include <filesystem>
#include <string>

// Maps a request of the album server to a file of the served folder. The server path of
// an album file is "/media/quibly/albums/" + album + "/" + its relative path; only
// paths made of the characters album files have (letters, digits, "-", "_", "." and
// "/", no segment starting with a dot) are looked up, so "..", percent-encoded forms of
// it ("%2e%2e", "%252e"), backslashes and NUL bytes are refused before the file system
// is asked, and a symbolic link out of the folder is refused after.

namespace album {

struct ServerPathResult {
    enum class Kind { File, NotFound, Refused } kind = Kind::NotFound;
    std::filesystem::path file;
};

class ServerPath {
public:
    static constexpr const char* kPrefix = "/media/quibly/albums/";

    // rawTarget: the request target as sent (before any decoding), query included.
    static ServerPathResult resolve(const std::filesystem::path& root, const std::string& album, const std::string& rawTarget);
    // Whether a relative path is made of such segments only ("portraits/ab12.png").
    static bool isOwnPath(const std::string& path);
};

} // namespace album

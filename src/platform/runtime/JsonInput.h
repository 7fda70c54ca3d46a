#pragma once

#include "platform/runtime/Bytes.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

// The one way JSON from outside enters the program: saved games of other devices, the
// album server's files, stores and settings on a disk that may be damaged, the folder of
// game services. The parser itself builds any document, but copying, comparing or
// writing a value walks it recursively, so a few kilobytes nested a hundred thousand
// levels deep overflow the stack wherever they are next touched. A document nested
// deeper than MAX_DEPTH therefore fails here like a syntax error, and each reader gives
// its usual warning for a broken file.
//
// A collection of functions; any thread.

namespace platform {

class JsonInput {
public:
    JsonInput() = delete;

    // Far above any document of ours (the deepest, the leaderboard store, nests 7).
    static constexpr int MAX_DEPTH = 64;

    // Throws nlohmann::json::parse_error for text that is not JSON, nests too deep or
    // holds a number beyond any double.
    static nlohmann::json parse(std::string_view text);
    static nlohmann::json parse(const Bytes& bytes);
    // None instead of the exception.
    static std::optional<nlohmann::json> tryParse(std::string_view text);
    static std::optional<nlohmann::json> tryParse(const Bytes& bytes);
};

} // namespace platform

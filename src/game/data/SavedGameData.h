#pragma once

#include "platform/runtime/Bytes.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// The bytes of a saved game and of its cache file: the UTF-8 JSON text of one object,
// compressed with zlib. The bytes come from other devices and from the disk, so
// expanding them is capped: a stream that inflates past MAX_JSON_SIZE fails like a
// broken one.

namespace game {

class SavedGameData {
public:
    SavedGameData() = delete;

    // Far above any record the game writes (a few hundred bytes per image).
    static constexpr std::size_t MAX_JSON_SIZE = 16u << 20;

    struct Expanded {
        enum class Failure { None, Uncompress, Parse };
        std::optional<nlohmann::json> object;
        Failure failure = Failure::None;
        std::string reason;  // the decoder's message when it failed
    };

    static platform::Bytes encode(const nlohmann::json& object);
    // Works on its own copy: the bytes given stay as they are.
    static Expanded expand(const platform::Bytes& data);
};

} // namespace game

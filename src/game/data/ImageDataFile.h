#pragma once

#include "platform/runtime/Bytes.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string_view>

// The image data file of one album image, as bytes: a texture container holding the
// original picture above the altered one, then the signature "QUIBLY_IMAGE_DATA", the
// length N of the data block (u32 big-endian) and N bytes of zlib-compressed UTF-8 JSON,
// the data record (width, height, safe_x, differences).
//
// The album tool builds these files and the game's image-data reader parses them, both
// through this one class, so the format has one definition. Files come from the album
// server: parsing never trusts a length field, inflates under a cap, and reports a
// damaged data block as ImageDataFileError, whose message is the one players' logs show.
// A file without the block (or too short to hold one) is a plain texture, not an error.

namespace game {

class ImageDataFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ImageDataFile {
public:
    static constexpr std::string_view SIGNATURE = "QUIBLY_IMAGE_DATA";
    static constexpr std::string_view ERROR_PREFIX = "Error processing binary image data: ";
    // A record holds a few numbers per difference; anything that inflates past this is
    // not one.
    static constexpr std::size_t kMaxRecordSize = 1u << 20;

    struct Parsed {
        // The texture container is the first containerSize bytes of the file.
        std::size_t containerSize = 0;
        // None for a plain texture without a data block.
        std::optional<nlohmann::json> record;
    };

    // container: a whole texture container (12 + L bytes, nothing behind it).
    // Deterministic: equal arguments give equal bytes.
    static platform::Bytes build(const platform::Bytes& container, const nlohmann::json& record);

    // Throws ImageDataFileError for a damaged data block, and TextureContainerError when
    // the file cannot even hold the container it announces.
    static Parsed parse(const std::uint8_t* data, std::size_t size);
    static Parsed parse(const platform::Bytes& data) { return parse(data.data(), data.size()); }
};

} // namespace game

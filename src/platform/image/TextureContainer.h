#pragma once

#include "platform/image/Bitmap.h"
#include "platform/image/ImageCodec.h"
#include "platform/runtime/Bytes.h"

#include <stdexcept>
#include <string>

// The texture container file: our stand-in for a compressed GPU texture container.
//
//   bytes 0-3   "QTEX"
//   bytes 4-7   payload format: "JPEG", "PNG " or "RGBA"
//   bytes 8-11  L, the payload length, unsigned 32-bit big-endian
//   then L payload bytes. An "RGBA" payload is width and height (u32 BE each) followed by
//   the pixels row by row.
//
// Readers look at the first 12 + L bytes only: the image data file appends its own block
// behind them. The game's texture loading and the album tool both use this one
// definition.

namespace platform {

class TextureContainerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TexturePayloadFormat { Jpeg, Png, Rgba };

class TextureContainer {
public:
    static constexpr std::size_t kHeaderSize = 12;

    struct View {
        TexturePayloadFormat format;
        const std::uint8_t* payload;
        std::uint32_t payloadLength;
        // 12 + L: where anything appended behind the container starts.
        std::size_t containerSize() const { return kHeaderSize + payloadLength; }
    };

    static bool hasMagic(const std::uint8_t* data, std::size_t size);
    // Checks the header and the length field against size; throws TextureContainerError.
    static View parse(const std::uint8_t* data, std::size_t size);
    static View parse(const Bytes& data) { return parse(data.data(), data.size()); }
    // Parses and decodes the payload; throws TextureContainerError with a clear message.
    static Bitmap decode(const std::uint8_t* data, std::size_t size);
    static Bitmap decode(const Bytes& data) { return decode(data.data(), data.size()); }
    // A JPEG payload decoded in bands, as ImageCodec::decodeJpegBands does; its failures
    // are TextureContainerErrors with decode's message.
    static void decodeJpegBands(const View& jpeg, std::size_t bandBytes, const ImageCodec::BandTarget& target,
                                const ImageCodec::BandDone& done);

    static Bytes wrap(TexturePayloadFormat format, const Bytes& payload);
    static Bytes encode(const Bitmap& bitmap, TexturePayloadFormat format, int jpegQuality = 88);

    static std::string formatName(TexturePayloadFormat format);
};

} // namespace platform

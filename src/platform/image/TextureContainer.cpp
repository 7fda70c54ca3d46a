/*
 * Puts a picture payload behind a fixed header and reads it back. parse validates the header and
 * returns a View that points into the caller's bytes, so those bytes must outlive it; decode
 * builds on parse, and decodeJpegBands takes such a View. JPEG and PNG payloads go through
 * ImageCodec, whose errors are rethrown as container errors, while raw RGBA is handled here.
 * encode produces the payload and leaves the header to wrap.
 */
#include "platform/image/TextureContainer.h"

#include "platform/image/ImageCodec.h"

#include <cstring>

namespace platform {

namespace {
// Four bytes without a terminating zero, like the tags below, so they are compared and copied by
// length and not as C strings.
constexpr char kMagic[4] = {'Q', 'T', 'E', 'X'};
constexpr char kJpeg[4] = {'J', 'P', 'E', 'G'};
constexpr char kPng[4] = {'P', 'N', 'G', ' '};
constexpr char kRgba[4] = {'R', 'G', 'B', 'A'};

const char* tag(TexturePayloadFormat format)
{
    switch (format) {
    case TexturePayloadFormat::Jpeg:
        return kJpeg;
    case TexturePayloadFormat::Png:
        return kPng;
    case TexturePayloadFormat::Rgba:
        return kRgba;
    }
    return kRgba;
}

TextureContainerError undecodable(const ImageCodecError& error)
{
    return TextureContainerError(std::string("texture container payload does not decode: ") + error.what());
}
} // namespace

bool TextureContainer::hasMagic(const std::uint8_t* data, std::size_t size)
{
    return size >= 4 && std::memcmp(data, kMagic, 4) == 0;
}

TextureContainer::View TextureContainer::parse(const std::uint8_t* data, std::size_t size)
{
    // Comes before anything is read, and keeps the subtraction in the payload length check from
    // wrapping below zero.
    if (size < kHeaderSize)
        throw TextureContainerError("texture container is shorter than its 12-byte header");
    if (!hasMagic(data, size))
        throw TextureContainerError("not a texture container (no QTEX signature)");
    View view{};
    if (std::memcmp(data + 4, kJpeg, 4) == 0)
        view.format = TexturePayloadFormat::Jpeg;
    else if (std::memcmp(data + 4, kPng, 4) == 0)
        view.format = TexturePayloadFormat::Png;
    else if (std::memcmp(data + 4, kRgba, 4) == 0)
        view.format = TexturePayloadFormat::Rgba;
    else
        throw TextureContainerError("texture container has an unknown payload format");
    view.payloadLength = readU32BE(data + 8);
    // Comparing with what is left avoids adding 12 to a length taken from the file. With a size of
    // 100, a length of 88 passes and 89 throws.
    if (view.payloadLength > size - kHeaderSize)
        throw TextureContainerError("texture container payload length " + std::to_string(view.payloadLength) +
                                    " points past the end of the file (" + std::to_string(size) + " bytes)");
    view.payload = data + kHeaderSize;
    return view;
}

Bitmap TextureContainer::decode(const std::uint8_t* data, std::size_t size)
{
    View view = parse(data, size);
    try {
        switch (view.format) {
        case TexturePayloadFormat::Jpeg:
            return ImageCodec::decodeJpeg(view.payload, view.payloadLength);
        case TexturePayloadFormat::Png:
            return ImageCodec::decodePng(view.payload, view.payloadLength);
        // RGBA needs no codec and is read below the switch.
        case TexturePayloadFormat::Rgba:
            break;
        }
    } catch (const ImageCodecError& error) {
        throw undecodable(error);
    }
    // Guards both the two size reads and the subtraction of 8 further down.
    if (view.payloadLength < 8)
        throw TextureContainerError("texture container RGBA payload is shorter than its size fields");
    std::uint32_t width = readU32BE(view.payload);
    std::uint32_t height = readU32BE(view.payload + 4);
    if (width == 0 || height == 0 || width > std::uint32_t(ImageCodec::kMaxDimension) ||
        height > std::uint32_t(ImageCodec::kMaxDimension))
        throw TextureContainerError("texture container RGBA payload has an unsupported size");
    // Widened before multiplying, so the product is not formed in 32 bits.
    std::size_t pixelBytes = std::size_t(width) * height * 4;
    // The match is exact, so surplus bytes are refused as well as missing ones. A 2 x 3 picture
    // needs 8 + 2 * 3 * 4 = 32 payload bytes, and the memcpy then fills the bitmap completely.
    if (view.payloadLength - 8 != pixelBytes)
        throw TextureContainerError("texture container RGBA payload does not match its size fields");
    Bitmap bitmap{int(width), int(height)};
    std::memcpy(bitmap.pixels.data(), view.payload + 8, pixelBytes);
    return bitmap;
}

void TextureContainer::decodeJpegBands(const View& jpeg, std::size_t bandBytes, const ImageCodec::BandTarget& target,
                                       const ImageCodec::BandDone& done)
{
    try {
        // The View's format is not looked at: whatever the payload is, it goes to the JPEG
        // decoder. Exceptions of other types from target or done pass through unchanged.
        ImageCodec::decodeJpegBands(jpeg.payload, jpeg.payloadLength, bandBytes, target, done);
    } catch (const ImageCodecError& error) {
        throw undecodable(error);
    }
}

Bytes TextureContainer::wrap(TexturePayloadFormat format, const Bytes& payload)
{
    Bytes out;
    out.reserve(kHeaderSize + payload.size());
    // Makes room for the signature and the format tag; appending the length brings the header to
    // 12 bytes.
    out.resize(8);
    std::memcpy(out.data(), kMagic, 4);
    std::memcpy(out.data() + 4, tag(format), 4);
    appendU32BE(out, std::uint32_t(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

Bytes TextureContainer::encode(const Bitmap& bitmap, TexturePayloadFormat format, int jpegQuality)
{
    switch (format) {
    case TexturePayloadFormat::Jpeg:
        // jpegQuality matters in this case alone; PNG and RGBA ignore it.
        return wrap(format, ImageCodec::encodeJpeg(bitmap, jpegQuality));
    case TexturePayloadFormat::Png:
        return wrap(format, ImageCodec::encodePng(bitmap));
    case TexturePayloadFormat::Rgba:
        break;
    }
    Bytes payload;
    payload.reserve(8 + bitmap.pixels.size());
    appendU32BE(payload, std::uint32_t(bitmap.width));
    appendU32BE(payload, std::uint32_t(bitmap.height));
    // Pixels are stored as they are, alpha included. The bitmap's Alpha marking is not written, so
    // decoding gives Mixed even for an Opaque source.
    payload.insert(payload.end(), bitmap.pixels.begin(), bitmap.pixels.end());
    return wrap(format, payload);
}

std::string TextureContainer::formatName(TexturePayloadFormat format)
{
    // The length is given because the tags have no terminator. The PNG name therefore keeps its
    // trailing space.
    return std::string(tag(format), 4);
}

} // namespace platform

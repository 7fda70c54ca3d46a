#pragma once

#include "platform/image/Bitmap.h"
#include "platform/runtime/Bytes.h"

#include <functional>
#include <stdexcept>

// JPEG and PNG to and from Bitmaps, on libjpeg-turbo and libpng. Decoding takes files
// from outside (album servers, asset folders), so every failure is an ImageCodecError
// with a message, never a crash; pictures larger than kMaxDimension on a side are
// refused before any pixel memory is taken.

namespace platform {

class ImageCodecError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ImageFileFormat { Unknown, Jpeg, Png };

class ImageCodec {
public:
    static constexpr int kMaxDimension = 16384;

    static ImageFileFormat sniff(const std::uint8_t* data, std::size_t size);

    // Any supported format, told apart by its first bytes.
    static Bitmap decode(const std::uint8_t* data, std::size_t size);
    static Bitmap decode(const Bytes& data) { return decode(data.data(), data.size()); }
    static Bitmap decodeJpeg(const std::uint8_t* data, std::size_t size);
    // A JPEG decoded in bands, for pictures that are put to use while they decode: a band
    // is as many whole 16-row strips as fit in bandBytes of RGBA (at least one; the last
    // band may be shorter). target(width, height, y, rows) gives the memory for rows
    // [y, y + rows) of width RGBA pixels, which are all opaque, and done(y, rows)
    // follows once they are written. An exception from either stops the decoding and
    // goes to the caller.
    using BandTarget = std::function<std::uint8_t*(int width, int height, int y, int rows)>;
    using BandDone = std::function<void(int y, int rows)>;
    static void decodeJpegBands(const std::uint8_t* data, std::size_t size, std::size_t bandBytes,
                                const BandTarget& target, const BandDone& done = {});
    static Bitmap decodePng(const std::uint8_t* data, std::size_t size);

    // JPEG drops alpha. quality 1..100. Output is deterministic for equal input.
    static Bytes encodeJpeg(const Bitmap& bitmap, int quality = 88);
    // The same from rows handed out one at a time, top first: row(y) gives width RGBA
    // pixels that stay valid until the next call, and must not throw. For pictures that
    // are never whole in memory.
    using RowSource = std::function<const std::uint8_t*(int y)>;
    static Bytes encodeJpeg(int width, int height, const RowSource& row, int quality = 88);
    static Bytes encodePng(const Bitmap& bitmap);
};

} // namespace platform

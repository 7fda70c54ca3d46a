/*
 * Turns JPEG and PNG bytes into RGBA bitmaps and back. decode picks a decoder by the leading
 * bytes; the whole-picture JPEG decoder is the banded one with a single band, and the bitmap JPEG
 * encoder feeds the row-by-row one. libjpeg errors jump back to the setjmp in the function that
 * set up the codec, which throws from there, while libpng reports failure by return value.
 */
#include "platform/image/ImageCodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <jpeglib.h>
#include <png.h>

namespace platform {

namespace {

void checkDimensions(long width, long height, const char* kind)
{
    // With both sides at the limit, the pixels take 16384 * 16384 * 4 = 2^30 bytes, so the size
    // arithmetic that follows a passed check stays in range.
    if (width <= 0 || height <= 0 || width > ImageCodec::kMaxDimension || height > ImageCodec::kMaxDimension)
        throw ImageCodecError(std::string(kind) + " picture of " + std::to_string(width) + " x " + std::to_string(height) +
                              " pixels is not supported");
}

// libjpeg reports errors through a callback that must not return; we jump back out.
struct JpegErrorManager {
    // Has to stay the first member: libjpeg holds a pointer to base, and jpegErrorExit casts it
    // back to the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr info)
{
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    // The text is already in the manager, which lives in the frame jumped to, so it can still be
    // read after the jump.
    std::longjmp(manager->jump, 1);
}

// Replaces libjpeg's default, which prints to stderr. Damage that libjpeg treats as a warning
// therefore passes silently and the decode goes on.
void jpegSilence(j_common_ptr, int) {}

} // namespace

ImageFileFormat ImageCodec::sniff(const std::uint8_t* data, std::size_t size)
{
    static const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 8 && std::memcmp(data, png, 8) == 0)
        return ImageFileFormat::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return ImageFileFormat::Jpeg;
    return ImageFileFormat::Unknown;
}

Bitmap ImageCodec::decode(const std::uint8_t* data, std::size_t size)
{
    switch (sniff(data, size)) {
    case ImageFileFormat::Jpeg:
        return decodeJpeg(data, size);
    case ImageFileFormat::Png:
        return decodePng(data, size);
    case ImageFileFormat::Unknown:
        break;
    }
    throw ImageCodecError("unknown picture format");
}

Bitmap ImageCodec::decodeJpeg(const std::uint8_t* data, std::size_t size)
{
    Bitmap bitmap;
    // SIZE_MAX allows more strips than a picture can have, so the band is cut to the full height
    // and the callback runs once, with y = 0. The bitmap is made there because its size is not
    // known earlier.
    decodeJpegBands(data, size, SIZE_MAX, [&bitmap](int width, int height, int y, int) {
        if (bitmap.isEmpty()) {
            bitmap = Bitmap(width, height);
            bitmap.alpha = Bitmap::Alpha::Opaque;
        }
        return bitmap.pixel(0, y);
    });
    return bitmap;
}

void ImageCodec::decodeJpegBands(const std::uint8_t* data, std::size_t size, std::size_t bandBytes,
                                 const BandTarget& target, const BandDone& done)
{
    jpeg_decompress_struct info{};
    JpegErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegErrorExit;
    errors.base.emit_message = jpegSilence;
    // Nothing between here and the calls into libjpeg has a destructor that a longjmp
    // would skip.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        throw ImageCodecError(std::string("JPEG: ") + errors.message);
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // There are two ways out on failure: libjpeg errors jump to the setjmp branch above, while C++
    // exceptions from checkDimensions, target or done reach the catch below. Each destroys the
    // decompressor itself, since neither passes through the other.
    try {
        checkDimensions(long(info.image_width), long(info.image_height), "JPEG");
        // Must come after jpeg_read_header, which sets its own default, and before
        // jpeg_start_decompress, which fixes the output format. This libjpeg-turbo layout fills
        // the fourth byte with 255.
        info.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&info);
        int width = int(info.output_width), height = int(info.output_height);
        constexpr std::size_t kStrip = 16;
        // At width 1000 a strip takes 1000 * 4 * 16 = 64000 bytes, so a bandBytes of 200000 gives
        // 3 strips, or 48 rows. A picture 100 rows high then arrives in bands of 48, 48 and 4
        // rows.
        std::size_t strips = std::max<std::size_t>(1, bandBytes / (std::size_t(width) * 4 * kStrip));
        int bandRows = int(std::min<std::size_t>(strips * kStrip, std::size_t(height)));
        for (int y = 0; y < height;) {
            int rows = std::min(bandRows, height - y);
            std::uint8_t* band = target(width, height, y, rows);
            // As many rows per call as the decoder gives out at once.
            constexpr int kRowsPerRead = 16;
            JSAMPROW pointers[kRowsPerRead];
            for (int read = 0; read < rows;) {
                int ask = std::min(kRowsPerRead, rows - read);
                for (int r = 0; r < ask; ++r)
                    pointers[r] = band + std::size_t(read + r) * std::size_t(width) * 4;
                // The decoder may give fewer rows than asked for, so the count moves on by what it
                // returned. A truncated file does not stall the loop, because libjpeg's memory
                // source supplies an end marker when the input runs out.
                read += int(jpeg_read_scanlines(&info, pointers, JDIMENSION(ask)));
            }
            if (done)
                done(y, rows);
            y += rows;
        }
    } catch (...) {
        // A band's owner failed: libjpeg's state goes before the failure travels on.
        jpeg_destroy_decompress(&info);
        throw;
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

Bitmap ImageCodec::decodePng(const std::uint8_t* data, std::size_t size)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // When this call fails, libpng has already released its own state, and message stays readable
    // in the struct.
    if (!png_image_begin_read_from_memory(&image, data, size))
        throw ImageCodecError(std::string("PNG: ") + image.message);
    try {
        checkDimensions(long(image.width), long(image.height), "PNG");
    } catch (...) {
        // libpng holds memory between the begin and finish calls, so leaving between them has to
        // free it.
        png_image_free(&image);
        throw;
    }
    image.format = PNG_FORMAT_RGBA;
    Bitmap bitmap{int(image.width), int(image.height)};
    // A row stride of 0 means tightly packed rows, which is how Bitmap stores them. libpng
    // converts grey, palette and 16-bit pictures to the requested 8-bit RGBA here.
    if (!png_image_finish_read(&image, nullptr, bitmap.pixels.data(), 0, nullptr)) {
        std::string message = image.message;
        png_image_free(&image);
        throw ImageCodecError("PNG: " + message);
    }
    return bitmap;
}

Bytes ImageCodec::encodeJpeg(const Bitmap& bitmap, int quality)
{
    return encodeJpeg(bitmap.width, bitmap.height, [&bitmap](int y) { return bitmap.pixel(0, y); }, quality);
}

Bytes ImageCodec::encodeJpeg(int width, int height, const RowSource& row, int quality)
{
    // Checked before libjpeg is set up, so a refusal has nothing to release. It also turns away an
    // empty bitmap before a row is asked for.
    checkDimensions(width, height, "JPEG");
    jpeg_compress_struct info{};
    JpegErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegErrorExit;
    errors.base.emit_message = jpegSilence;
    unsigned char* buffer = nullptr;
    unsigned long bufferSize = 0;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        throw ImageCodecError(std::string("JPEG: ") + errors.message);
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &bufferSize);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    // The defaults depend on in_color_space, so that is set first. They also install tables for a
    // standard quality, so jpeg_set_quality has to follow or its choice would be overwritten.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Huffman tables are fitted to this picture, which makes the file smaller but needs an extra
    // pass with the coefficients of the whole picture held in memory.
    info.optimize_coding = TRUE;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // The cast only suits libjpeg's signature; the compressor reads the row. next_scanline is
        // advanced by jpeg_write_scanlines and so drives the loop.
        JSAMPROW pixels = const_cast<JSAMPROW>(row(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &pixels, 1);
    }
    jpeg_finish_compress(&info);
    // The copy has to wait for jpeg_finish_compress, which writes the last bytes and stores the
    // final buffer and length.
    Bytes out(buffer, buffer + bufferSize);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

Bytes ImageCodec::encodePng(const Bitmap& bitmap)
{
    checkDimensions(bitmap.width, bitmap.height, "PNG");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(bitmap.width);
    image.height = png_uint_32(bitmap.height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no output buffer this call encodes just to learn the size; the second call encodes
    // again into memory of that size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, bitmap.pixels.data(), 0, nullptr))
        throw ImageCodecError(std::string("PNG: ") + image.message);
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, bitmap.pixels.data(), 0, nullptr))
        throw ImageCodecError(std::string("PNG: ") + image.message);
    out.resize(size);
    return out;
}

} // namespace platform

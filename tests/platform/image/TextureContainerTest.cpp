/*
 * Encodes a small synthetic picture, decodes it again and compares size and pixels, first through
 * the texture container and then through the image codec beneath it. The lossless formats must
 * return the same bytes, while JPEG is held to a tolerance. Damaged input is made by changing
 * single bytes of a good file or by wrapping a payload that does not fit its label, and it has to
 * end in the matching exception type. The last test decodes a JPEG in bands and compares the
 * assembled result with the decoding in one piece.
 */
#include "platform/image/ImageCodec.h"
#include "platform/image/TextureContainer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

using namespace platform;

namespace {
// Red follows x, green follows y and alpha follows x + y, so swapped axes, channels or rows change
// the pixels. At 37 by 21 the alpha runs from 0 to 56, which means a round trip that premultiplied
// colours by alpha would lose precision and fail the exact comparison.
Bitmap gradient(int w, int h)
{
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = b.pixel(x, y);
            p[0] = std::uint8_t(x * 255 / w);
            p[1] = std::uint8_t(y * 255 / h);
            p[2] = 128;
            p[3] = std::uint8_t((x + y) % 256);
        }
    return b;
}
} // namespace

TEST(TextureContainer, LosslessPayloadsRoundTrip)
{
    Bitmap original = gradient(37, 21);
    for (auto format : {TexturePayloadFormat::Png, TexturePayloadFormat::Rgba}) {
        Bytes file = TextureContainer::encode(original, format);
        Bitmap back = TextureContainer::decode(file);
        EXPECT_EQ(back.width, 37);
        EXPECT_EQ(back.height, 21);
        // The format name is printed on failure because both formats share this line.
        EXPECT_EQ(back.pixels, original.pixels) << TextureContainer::formatName(format);
    }
}

TEST(TextureContainer, JpegPayloadKeepsSizeAndRoughColour)
{
    Bitmap original = gradient(64, 32);
    Bitmap back = TextureContainer::decode(TextureContainer::encode(original, TexturePayloadFormat::Jpeg, 95));
    ASSERT_EQ(back.width, 64);
    ASSERT_EQ(back.height, 32);
    // Pixel (40, 20) starts with red 40 * 255 / 64 = 159, so 147 to 171 passes. Its alpha was 60
    // before encoding.
    EXPECT_NEAR(back.pixel(40, 20)[0], original.pixel(40, 20)[0], 12);
    EXPECT_EQ(back.pixel(40, 20)[3], 255);  // JPEG has no alpha
}

TEST(TextureContainer, HeaderLayoutAndAppendedBlockAreIgnored)
{
    Bytes payload = ImageCodec::encodePng(gradient(4, 4));
    Bytes file = TextureContainer::wrap(TexturePayloadFormat::Png, payload);
    // The header is 12 bytes: four of magic, four of format tag padded with a blank, and the
    // payload length as a big-endian 32-bit number at offset 8.
    ASSERT_EQ(file.size(), 12 + payload.size());
    EXPECT_EQ(std::string(file.begin(), file.begin() + 8), "QTEXPNG ");
    EXPECT_EQ(readU32BE(file.data() + 8), payload.size());

    Bytes extended = file;
    for (char c : std::string("QUIBLY_IMAGE_DATA and more"))
        extended.push_back(std::uint8_t(c));
    auto view = TextureContainer::parse(extended);
    // The container's end comes from the length in the header, not from the size of the buffer, so
    // what follows the payload does not count.
    EXPECT_EQ(view.containerSize(), file.size());
    EXPECT_EQ(TextureContainer::decode(extended).width, 4);
}

TEST(TextureContainer, BrokenFilesFailWithAClearMessage)
{
    Bytes good = TextureContainer::encode(gradient(8, 8), TexturePayloadFormat::Png);
    // One byte short: the header still announces the full payload, which now ends one byte behind
    // the buffer.
    Bytes pastEnd(good.begin(), good.end() - 1);
    Bytes badMagic = good;
    badMagic[0] = 'X';
    Bytes badFormat = good;
    // Offset 4 is the first byte of the format tag. The magic before it stays valid, so the check
    // of the format is the one that must answer.
    badFormat[4] = 'Z';
    Bytes badPayload = TextureContainer::wrap(TexturePayloadFormat::Jpeg, toBytes("not a jpeg at all"));
    // The payload spells 2 and 2 as big-endian words and then holds two bytes, where a 2 by 2
    // picture at four bytes a pixel needs 16.
    Bytes badRgba = TextureContainer::wrap(TexturePayloadFormat::Rgba, Bytes{0, 0, 0, 2, 0, 0, 0, 2, 1, 2});
    struct Case {
        const Bytes* file;
        const char* expected;
    };
    for (auto c : {Case{&pastEnd, "points past the end"}, Case{&badMagic, "QTEX"}, Case{&badFormat, "unknown payload"},
                   Case{&badPayload, "does not decode"}, Case{&badRgba, "does not match"}}) {
        try {
            TextureContainer::decode(*c.file);
            ADD_FAILURE() << "expected failure: " << c.expected;
        } catch (const TextureContainerError& error) {
            // Looks for a fragment of the message, so the wording around it may change. An
            // exception of another type is not caught here and fails the test.
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
        }
    }
}

TEST(ImageCodec, RefusesGarbageAndHugeHeaders)
{
    EXPECT_THROW(ImageCodec::decode(toBytes("GIF89a")), ImageCodecError);
    Bytes png = ImageCodec::encodePng(gradient(2, 2));
    // Width field of the IHDR chunk set to 100000 pixels.
    png[16] = 0;
    // A PNG starts with an 8-byte signature, then the chunk's 4-byte length and 4-byte type, which
    // puts the big-endian width at offsets 16 to 19.
    png[17] = 0x01;
    png[18] = 0x86;
    png[19] = 0xA0;
    EXPECT_THROW(ImageCodec::decode(png), ImageCodecError);
}

TEST(ImageCodec, JpegBandsAreTheWholePictureCutInWholeStrips)
{
    Bitmap original = gradient(40, 75);
    Bytes jpeg = ImageCodec::encodeJpeg(original, 90);
    Bitmap whole = ImageCodec::decodeJpeg(jpeg.data(), jpeg.size());
    EXPECT_EQ(whole.alpha, Bitmap::Alpha::Opaque);
    Bytes png = ImageCodec::encodePng(original);
    EXPECT_EQ(ImageCodec::decodePng(png.data(), png.size()).alpha, Bitmap::Alpha::Mixed);

    // This JPEG decodes in strips of 16 rows, and 75 rows make four strips and a rest of 11. A
    // band takes as many whole strips as fit its byte limit, but at least one: 40 * 4 * 35 bytes
    // hold 35 rows, so two strips (32 rows) go in and a third does not.
    struct Case {
        std::size_t bandBytes;
        std::vector<int> rows;
    } cases[] = {
        {1, {16, 16, 16, 16, 11}},                // less than a strip: a strip at a time
        {40 * 4 * 35, {32, 32, 11}},              // two strips fit, not three
        {SIZE_MAX, {75}},                          // everything at once
    };
    for (const Case& c : cases) {
        Bitmap assembled(40, 75);
        std::vector<int> rows;
        int expectedY = 0;
        std::vector<std::vector<std::uint8_t>> bands;
        ImageCodec::decodeJpegBands(
            jpeg.data(), jpeg.size(), c.bandBytes,
            [&](int width, int height, int y, int n) {
                EXPECT_EQ(width, 40);
                EXPECT_EQ(height, 75);
                EXPECT_EQ(y, expectedY);
                // The first callback supplies the memory for n rows of four-byte pixels. Growing
                // the outer vector moves the inner ones without moving their buffers, so the
                // returned pointer stays valid while the band is filled.
                bands.emplace_back(std::size_t(width) * std::size_t(n) * 4);
                return bands.back().data();
            },
            [&](int y, int n) {
                // The second callback runs once the band's rows are written, so they can be copied
                // to their place in the picture.
                std::copy(bands.back().begin(), bands.back().end(), assembled.pixel(0, y));
                rows.push_back(n);
                expectedY = y + n;
            });
        EXPECT_EQ(rows, c.rows) << c.bandBytes;
        EXPECT_EQ(assembled.pixels, whole.pixels) << c.bandBytes;
    }

    // A band's owner that fails stops the decoding; the failure reaches the caller.
    int asked = 0;
    EXPECT_THROW(ImageCodec::decodeJpegBands(jpeg.data(), jpeg.size(), 1,
                                             [&](int, int, int, int) -> std::uint8_t* {
                                                 if (++asked == 2)
                                                     throw std::runtime_error("no room");
                                                 // The pixels of the whole picture serve as scratch
                                                 // memory, large enough for a band of 16 rows. They
                                                 // are overwritten, so this has to come after the
                                                 // comparisons above.
                                                 return whole.pixels.data();
                                             }),
                 std::runtime_error);
    EXPECT_EQ(asked, 2);
}

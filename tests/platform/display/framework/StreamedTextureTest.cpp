#include "platform/display/framework/StreamedTexture.h"

#include <gtest/gtest.h>

using display::StreamedTexture;
using platform::Bitmap;

namespace {
// Rows of one grey, with the given alpha.
Bitmap band(int width, int rows, std::uint8_t value, std::uint8_t alpha)
{
    Bitmap b(width, rows);
    for (std::size_t i = 0; i < b.pixels.size(); i += 4) {
        b.pixels[i] = b.pixels[i + 1] = b.pixels[i + 2] = value;
        b.pixels[i + 3] = alpha;
    }
    return b;
}
} // namespace

// Without a framework there is no device to send bands to: they are kept, and the
// texture holds them like any other until it is first drawn.
TEST(StreamedTexture, WithoutADeviceTheBandsMakeAnOrdinaryTexture)
{
    StreamedTexture opaque(3, 5);
    opaque.addRows(0, 2, band(3, 2, 10, 255).pixels.data(), Bitmap::Alpha::Opaque);
    opaque.addRows(2, 3, band(3, 3, 200, 255).pixels.data(), Bitmap::Alpha::Opaque);
    auto texture = opaque.finish(2, [] { return Bitmap(3, 5); });
    EXPECT_DOUBLE_EQ(texture->width(), 1.5);
    EXPECT_DOUBLE_EQ(texture->height(), 2.5);
    const Bitmap& pixels = texture->source()->pixels();
    ASSERT_EQ(pixels.height, 5);
    EXPECT_EQ(pixels.pixel(2, 1)[0], 10);
    EXPECT_EQ(pixels.pixel(0, 2)[1], 200);
    EXPECT_TRUE(texture->source()->needsUpload());

    // A band with transparency is premultiplied like any straight picture.
    StreamedTexture mixed(2, 2);
    mixed.addRows(0, 1, band(2, 1, 200, 255).pixels.data(), Bitmap::Alpha::Opaque);
    mixed.addRows(1, 1, band(2, 1, 200, 51).pixels.data(), Bitmap::Alpha::Mixed);
    auto translucent = mixed.finish(1, {});
    const Bitmap& premultiplied = translucent->source()->pixels();
    EXPECT_EQ(premultiplied.pixel(0, 0)[0], 200);
    EXPECT_EQ(premultiplied.pixel(0, 1)[0], 40);
}

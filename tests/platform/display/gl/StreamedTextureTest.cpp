// A picture sent to the GPU band by band, drawn by the real renderer.

#include "platform/display/gl/GpuScene.h"
#include "platform/display/framework/StreamedTexture.h"
#include "platform/display/scene/Image.h"

using namespace display;
using Scene = testsupport::GpuScene;

namespace {
// Ten rows of red, green, blue, white, then yellow, as one picture or a band of it.
const Rgb kColours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xFFFF00};

platform::Bitmap stripes(int y0, int rows)
{
    platform::Bitmap b(20, rows);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < 20; ++x) {
            Rgb c = kColours[(y0 + y) / 10];
            std::uint8_t* p = b.pixel(x, y);
            p[0] = std::uint8_t(Color::red(c));
            p[1] = std::uint8_t(Color::green(c));
            p[2] = std::uint8_t(Color::blue(c));
            p[3] = 255;
        }
    return b;
}
} // namespace

TEST_F(Scene, APictureSentUpInBandsIsDrawnWholeAndComesBackAfterALostContext)
{
    StreamedTexture stream(20, 50);
    // Bands that cut the stripes anywhere, the last one short.
    for (int y = 0; y < 50; y += 16)
        stream.addRows(y, std::min(16, 50 - y), stripes(y, std::min(16, 50 - y)).pixels.data(),
                       platform::Bitmap::Alpha::Opaque);
    int restores = 0;
    auto texture = stream.finish(1, [&] {
        ++restores;
        return stripes(0, 50);
    });
    // On the GPU already: nothing is kept to upload.
    EXPECT_FALSE(texture->source()->needsUpload());
    EXPECT_TRUE(texture->source()->pixels().isEmpty());
    EXPECT_TRUE(texture->source()->gpuName().isValid());

    stage().addChild(std::make_shared<Image>(texture));
    auto check = [&] {
        snap();
        for (int stripe = 0; stripe < 5; ++stripe) {
            SCOPED_TRACE(stripe);
            expectNear(at(10, stripe * 10 + 5), kColours[stripe], 0);
        }
    };
    check();
    EXPECT_EQ(restores, 0);
    ASSERT_TRUE(framework->handleLostContext());
    EXPECT_EQ(restores, 1);
    check();
}

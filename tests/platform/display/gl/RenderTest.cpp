/*
 * Draws small scenes through a real GL context and compares single pixels of the screenshot with
 * colours worked out by hand. Each test builds its objects on the shared stage, calls snap() after
 * the last change and then reads the picture through at(), which takes stage points and doubles
 * them into pixels. With that scale of 2 a half point such as 23.5 has a pixel of its own, so
 * edges can be checked to within half a point.
 */
#include "platform/display/gl/GpuScene.h"
#include "platform/display/text/Font.h"
#include "platform/display/scene/Image.h"
#include "platform/display/scene/Quad.h"
#include "platform/display/text/TextField.h"
#include "platform/display/textures/TextureAtlas.h"

#include <gtest/gtest.h>


using namespace display;

namespace {
using RenderFixture = testsupport::GpuScene;

platform::Bitmap quarters()
{
    // Four 8 x 8 quarters: red, green / blue, white.
    platform::Bitmap b(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            std::uint8_t* p = b.pixel(x, y);
            // Row 0 is the top, so a picture drawn upside down would show blue where a test
            // expects red, and a mirrored one green.
            Rgb c = y < 8 ? (x < 8 ? 0xFF0000 : 0x00FF00) : (x < 8 ? 0x0000FF : 0xFFFFFF);
            p[0] = std::uint8_t(Color::red(c));
            p[1] = std::uint8_t(Color::green(c));
            p[2] = std::uint8_t(Color::blue(c));
            p[3] = 255;
        }
    return b;
}
} // namespace

TEST_F(RenderFixture, ColourTintAlphaAndBlendModes)
{
    auto& s = stage();
    s.addChild(std::make_shared<Quad>(50, 50, 0xFF8000));
    auto half = s.addChild(std::make_shared<Quad>(50, 50, 0xFFFFFF));
    half->setPosition(50, 0);
    half->setAlpha(0.5);
    auto tinted = s.addChild(std::make_shared<Image>(Texture::fromBitmap(quarters())));
    tinted->setPosition(0, 50);
    // The tint multiplies each channel: 0xFF scaled by 0x80 / 0xFF gives 0x80, so the red quarter
    // becomes 0x800000 and the white one 0x808080.
    tinted->setColor(0x808080);
    auto added = s.addChild(std::make_shared<Quad>(20, 20, 0x400000));
    added->setPosition(70, 70);
    added->setBlendMode(BlendMode::Add);
    // Index 0 puts this quad beneath everything, although it is added last. The Add quad is then
    // drawn over it and the channels sum up: 0x004000 + 0x400000 = 0x404000.
    auto under = s.addChildAt(std::make_shared<Quad>(20, 20, 0x004000), 0);
    under->setPosition(70, 70);
    snap();
    ASSERT_EQ(shot.width, 200);
    expectNear(at(25, 25), 0xFF8000);
    expectNear(at(75, 25), 0x808080);   // white at half alpha over black
    expectNear(at(4, 54), 0x800000);    // red quarter, tinted grey
    expectNear(at(12, 62), 0x808080);   // white quarter, tinted grey
    expectNear(at(80, 80), 0x404000);   // added over the green below
    expectNear(at(60, 60), 0x000000);   // nothing drawn there
}

TEST_F(RenderFixture, TextureRegionsAndNineSliceCorners)
{
    auto sheet = Texture::fromBitmap(quarters(), 1);
    TextureAtlas atlas(sheet);
    atlas.addRegion("green", {8, 0, 8, 8});
    auto green = stage().addChild(std::make_shared<Image>(atlas.texture("green")));
    // Without smoothing the nearest texel is taken, so the colour next to an edge is not mixed
    // with the neighbouring texels.
    green->setSmoothing(TextureSmoothing::None);
    green->setScale(2);
    // The nine-slice image: a white 16 x 16 texture with a red 4-point border.
    platform::Bitmap framed(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            bool border = x < 4 || y < 4 || x >= 12 || y >= 12;
            std::uint8_t* p = framed.pixel(x, y);
            p[0] = 255;
            p[1] = p[2] = border ? 0 : 255;
            p[3] = 255;
        }
    auto box = stage().addChild(std::make_shared<Image>(Texture::fromBitmap(std::move(framed))));
    // The grid is the 8 x 8 middle of the texture. At 60 x 40 points from (20, 20) that middle
    // grows to 52 x 32, so white runs from x = 24 to 76 and from y = 24 to 56; the points checked
    // below lie close to those edges on both sides.
    box->setScale9Grid(Rectangle(4, 4, 8, 8));
    box->setSmoothing(TextureSmoothing::None);
    box->setPosition(20, 20);
    box->setWidth(60);
    box->setHeight(40);
    snap();
    expectNear(at(8, 8), 0x00FF00);
    expectNear(at(1, 1), 0x00FF00);  // only the region, not the red quarter left of it
    // The border stays 4 points thick however far the box stretches.
    expectNear(at(21, 40), 0xFF0000);
    expectNear(at(23.5, 40), 0xFF0000);
    expectNear(at(24.5, 40), 0xFFFFFF);
    expectNear(at(79, 40), 0xFF0000);
    expectNear(at(75.5, 40), 0xFFFFFF);
    expectNear(at(50, 57), 0xFF0000);
    expectNear(at(50, 55.5), 0xFFFFFF);
}

TEST_F(RenderFixture, TextIsDrawnWhereItIsLaidOut)
{
    Font::registerFont("Ubuntu-R", "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf");
    stage().setColor(0xFFFFFF);
    TextFormat format;
    format.font = "Ubuntu-R";
    format.size = 16;
    format.color = 0x000000;
    format.horizontalAlign = HorizontalAlign::Right;
    auto field = stage().addChild(std::make_shared<TextField>(100, 30, "Hi", format));
    TextFormat small = format;
    small.size = 10;
    auto longField = stage().addChild(
        std::make_shared<TextField>(100, 70, "A longer text drawn on its own from the GPU", small));
    longField->setY(30);
    snap();
    Rectangle text = field->textBounds();
    // The field is 100 points wide and starts at 0, so two letters of this size begin beyond 60
    // when they are pushed to the right edge.
    ASSERT_GT(text.x, 60);  // right-aligned
    // Dark pixels inside the text's bounds, none left of them.
    auto darkIn = [&](double x0, double y0, double x1, double y1) {
        // Half-point steps visit each pixel once at content scale 2, so the result is a number of
        // pixels. The text is black on white, which makes the red channel enough; faint pixels at
        // the edges of the glyphs are not counted.
        int dark = 0;
        for (double y = y0; y < y1; y += 0.5)
            for (double x = x0; x < x1; x += 0.5)
                if (Color::red(at(x, y)) < 100)
                    ++dark;
        return dark;
    };
    EXPECT_GT(darkIn(text.x, text.y, text.right(), text.bottom()), 20);
    EXPECT_EQ(darkIn(0, 0, text.x - 1, 30), 0);
    Rectangle longText = longField->textBounds();
    ASSERT_GT(longField->lineCount(), 1);
    // Text bounds are relative to the field, so the 30 points by which the long field was moved
    // down are added. The short field sits at the origin and needs no offset.
    EXPECT_GT(darkIn(longText.x, 30 + longText.y, longText.right(), 30 + longText.bottom()), 50);
    EXPECT_EQ(darkIn(0, 30 + longText.bottom() + 1, 100, 100), 0);
    EXPECT_EQ(framework->statistics().drawCalls, 2);  // the short text's batch, the long one's own
    Font::reset();
}

// Masks, filters, styles, 3D containers, render textures and a lost context, drawn by
// the real GL renderer on llvmpipe and checked pixel by pixel.

#include "platform/display/gl/GpuScene.h"
#include "platform/display/filters/BlurFilter.h"
#include "platform/display/scene/Container3D.h"
#include "platform/display/styles/DistanceFieldStyle.h"
#include "platform/display/filters/DropShadowFilter.h"
#include "platform/display/text/Font.h"
#include "platform/display/scene/FragmentFilter.h"
#include "platform/display/scene/Image.h"
#include "platform/display/scene/Light.h"
#include "platform/display/styles/LightStyle.h"
#include "platform/display/styles/MaskStyle.h"
#include "platform/display/particles/ParticleSystem.h"
#include "platform/display/scene/Quad.h"
#include "platform/display/framework/RenderTexture.h"
#include "platform/display/text/TextField.h"
#include "support/TempDir.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <numbers>

using namespace display;
using Scene = testsupport::GpuScene;

namespace {
std::shared_ptr<Quad> quad(Container& parent, double x, double y, double w, double h, Rgb color)
{
    auto q = parent.addChild(std::make_shared<Quad>(w, h, color));
    q->setPosition(x, y);
    return q;
}

// A picture whose alpha is given per pixel (white, straight alpha).
platform::Bitmap alphaPicture(int w, int h, const std::function<double(double x, double y)>& alpha)
{
    platform::Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = b.pixel(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = std::uint8_t(std::lround(std::clamp(alpha(x + 0.5, y + 0.5), 0.0, 1.0) * 255));
        }
    return b;
}
} // namespace

TEST_F(Scene, RectangularAndMeshMasksClip)
{
    auto boxed = quad(stage(), 0, 0, 50, 100, 0xFF0000);
    boxed->setMask(std::make_shared<Quad>(30, 40));
    boxed->mask()->setPosition(10, 10);
    boxed->mask()->setAlpha(0);  // a mask's alpha plays no part
    // A mesh mask: the quad's top-right corner lowered, as the foldable cover does.
    auto folded = quad(stage(), 50, 0, 50, 100, 0x00FF00);
    auto fold = std::make_shared<Quad>(50, 100);
    fold->editVertexData().setPoint(1, 50, 50);
    fold->setVertexDataChanged();
    folded->setMask(fold);
    snap();
    expectNear(at(20, 20), 0xFF0000);
    expectNear(at(5, 20), 0x000000);
    expectNear(at(20, 60), 0x000000);
    expectNear(at(52, 10), 0x00FF00);  // the left edge keeps its height
    expectNear(at(95, 10), 0x000000);  // above the lowered corner's slope
    expectNear(at(95, 60), 0x00FF00);
    EXPECT_EQ(boxed->hitTest({5, 20}), nullptr);
    EXPECT_EQ(boxed->hitTest({20, 20}), boxed.get());
}

TEST_F(Scene, InvertedMasksCutHolesAndMasksNest)
{
    auto holed = quad(stage(), 0, 0, 100, 50, 0xFFFFFF);
    auto hole = std::make_shared<Quad>(20, 20);
    hole->setPosition(40, 15);
    holed->setMask(hole, true);
    // Two nested masks: what shows is where both lie.
    auto outer = stage().addChild(std::make_shared<Container>());
    outer->setY(50);
    outer->setMask(std::make_shared<Quad>(60, 50));
    auto inner = quad(*outer, 0, 0, 100, 50, 0x0000FF);
    auto innerMask = std::make_shared<Quad>(60, 50);
    innerMask->setX(40);
    inner->setMask(innerMask);
    quad(stage(), 90, 90, 10, 10, 0x00FF00);  // drawn after the masks: not clipped
    snap();
    expectNear(at(50, 25), 0x000000);
    expectNear(at(35, 25), 0xFFFFFF);
    expectNear(at(65, 25), 0xFFFFFF);
    expectNear(at(50, 75), 0x0000FF);
    expectNear(at(30, 75), 0x000000);
    expectNear(at(70, 75), 0x000000);
    expectNear(at(95, 95), 0x00FF00);
    EXPECT_EQ(holed->hitTest({50, 25}), nullptr);
    EXPECT_EQ(holed->hitTest({30, 25}), holed.get());
}

TEST_F(Scene, TheMaskStyleTakesTheTexturesTransparencyAsTheShape)
{
    // The left half of the mask's texture is opaque, the right half clear.
    auto shape = Texture::fromBitmap(alphaPicture(16, 16, [](double x, double) { return x < 8 ? 1.0 : 0.0; }));
    auto plain = quad(stage(), 0, 0, 100, 50, 0xFF0000);
    auto plainMask = std::make_shared<Image>(shape);
    plainMask->setScale(100.0 / 16);
    plain->setMask(plainMask);
    auto styled = quad(stage(), 0, 50, 100, 50, 0xFF0000);
    auto styledMask = std::make_shared<Image>(shape);
    styledMask->setScale(100.0 / 16);
    styledMask->setStyle(std::make_shared<MaskStyle>());
    styled->setMask(styledMask);
    snap();
    expectNear(at(25, 25), 0xFF0000);
    expectNear(at(75, 25), 0xFF0000);  // without the style the whole quad is the shape
    expectNear(at(25, 75), 0xFF0000);
    expectNear(at(75, 75), 0x000000);
}

TEST_F(Scene, ABlurredQuadSpreadsAndAFilteredGroupFadesAsOnePiece)
{
    auto sharp = quad(stage(), 10, 10, 20, 20, 0xFFFFFF);
    auto blurred = quad(stage(), 60, 10, 20, 20, 0xFFFFFF);
    blurred->setFilter(std::make_shared<BlurFilter>(1));
    // Red under green at half alpha: through a filter no red shows under the green.
    auto loose = stage().addChild(std::make_shared<Container>());
    auto group = stage().addChild(std::make_shared<Container>());
    for (auto* c : {loose.get(), group.get()}) {
        quad(*c, 0, 0, 20, 20, 0xFF0000);
        quad(*c, 10, 0, 20, 20, 0x00FF00);
        c->setAlpha(0.5);
    }
    loose->setPosition(10, 60);
    group->setPosition(60, 60);
    group->setFilter(std::make_shared<FragmentFilter>());
    snap();
    EXPECT_EQ(red(at(8, 20)), 0);            // the sharp quad's edge is sharp
    EXPECT_GT(red(at(58, 20)), 40);          // the blurred one spreads past its edge...
    EXPECT_LT(red(at(50, 20)), 10);          // ...by about its reach
    EXPECT_GT(red(at(70, 20)), 240);
    EXPECT_NEAR(red(at(25, 70)), 64, 6);     // overlap: half green over half red
    EXPECT_NEAR(red(at(75, 70)), 0, 3);
    EXPECT_NEAR(green(at(75, 70)), 128, 6);
    EXPECT_NEAR(red(at(65, 70)), 128, 6);
}

TEST_F(Scene, DropShadowGlowAndCaching)
{
    stage().setColor(0x808080);
    auto shadowed = quad(stage(), 10, 10, 30, 30, 0x0000FF);
    shadowed->setFilter(std::make_shared<DropShadowFilter>(6, 0, 0x000000, 1, 0.25));
    auto glowing = quad(stage(), 60, 10, 30, 30, 0x0000FF);
    auto glow = DropShadowFilter::glow(0xFFFFFF, 1, 0.5);
    glow->cache();
    glowing->setFilter(glow);
    snap();
    expectNear(at(25, 25), 0x0000FF);
    EXPECT_LT(red(at(43, 25)), 40);           // the shadow falls to the right...
    expectNear(at(7, 25), 0x808080);         // ...not to the left
    EXPECT_GT(red(at(59, 25)), 0x80 + 12);    // the glow brightens all around
    EXPECT_GT(red(at(91, 25)), 0x80 + 12);
    expectNear(at(96, 25), 0x808080);
    int callsFirst = framework->statistics().drawCalls;

    // Cached: the glow is drawn as it was, however the quad changes, until cleared.
    glowing->setColor(0xFF0000);
    snap();
    expectNear(at(75, 25), 0x0000FF);
    EXPECT_LT(framework->statistics().drawCalls, callsFirst);
    glow->clearCache();
    snap();
    expectNear(at(75, 25), 0xFF0000);
}

TEST_F(Scene, TheDistanceFieldRingShowsItsOutlineAtTheEdge)
{
    stage().setColor(0xFFFFFF);
    // A ring of 32 points at scale 2: radius 12, 3 points thick each way, spread 4.
    constexpr double spread = 4, scale = 2;
    auto ring = Texture::fromBitmap(alphaPicture(64, 64,
                                                 [&](double x, double y) {
                                                     double r = std::hypot(x / scale - 16, y / scale - 16);
                                                     return 0.5 + (3 - std::abs(r - 12)) / (2 * spread);
                                                 }),
                                    scale);
    auto image = stage().addChild(std::make_shared<Image>(ring));
    image->setScale(2.5);  // 80 points across, centred at (50, 50)
    image->setPosition(10, 10);
    image->setColor(0xFFC30B);
    auto style = std::make_shared<DistanceFieldStyle>(0.125);
    style->setupOutline(0.15, 0x000000);
    image->setStyle(style);
    snap();
    expectNear(at(50, 50 - 30), 0xFFC30B, 8);  // on the ring's middle line: the fill
    // Just outside the fill's edge (3 points out, 7.5 on screen): the outline.
    Rgb edge = at(50, 50 - 30 - 9.2);
    EXPECT_LT(red(edge), 60);
    EXPECT_LT(green(edge), 60);
    expectNear(at(50, 50 - 30 - 14), 0xFFFFFF);  // beyond the outline: nothing
    expectNear(at(50, 50), 0xFFFFFF);            // the hole
}

TEST_F(Scene, ALitQuadTurnedAwayFromTheLightIsDarker)
{
    stage().setFieldOfView(0.75);
    auto ambient = stage().addChild(std::make_shared<Light>(Light::Kind::Ambient));
    auto sun = stage().addChild(std::make_shared<Light>(Light::Kind::Directional));
    sun->setRotationY(-std::numbers::pi / 2);  // from +x to +z: from the viewer into the screen
    auto style = std::make_shared<LightStyle>(0.3, 0.7, 0, 1);
    std::shared_ptr<Container3D> planes[2];
    for (int i = 0; i < 2; ++i) {
        planes[i] = stage().addChild(std::make_shared<Container3D>());
        planes[i]->setPosition(25 + 50 * i, 50);
        auto q = quad(*planes[i], -15, -30, 30, 60, 0xFFFFFF);
        q->setStyle(style);
    }
    planes[1]->setRotationY(1.0);
    snap();
    int facing = red(at(25, 50)), turned = red(at(75, 50));
    EXPECT_NEAR(facing, 255, 4);
    EXPECT_NEAR(turned, 255 * (0.3 + 0.7 * std::cos(1.0)), 12);
    // Turned, the quad is narrower on screen, its nearer edge larger than its farther
    // one (seen from the stage's centre); bounds and hit tests follow what is drawn.
    double f = 100 / (2 * std::tan(0.375)), across = 15 * std::cos(1.0), deep = 15 * std::sin(1.0);
    double left = 50 + (25 - across) * f / (f + deep), right = 50 + (25 + across) * f / (f - deep);
    Rectangle seen = planes[1]->bounds(&stage());
    EXPECT_NEAR(seen.x, left, 0.1);
    EXPECT_NEAR(seen.right(), right, 0.1);
    EXPECT_EQ(red(at(left - 1, 50)), 0);
    EXPECT_GT(red(at(left + 1, 50)), 100);
    EXPECT_GT(red(at(right - 1, 50)), 100);
    EXPECT_EQ(red(at(right + 1, 50)), 0);
    EXPECT_EQ(stage().hitTest({left - 1, 50}), &stage());
    EXPECT_NE(stage().hitTest({left + 1, 50}), &stage());
    EXPECT_NE(stage().hitTest({right - 1, 50}), &stage());

    // Without lights the style leaves the quads as they are.
    ambient->removeFromParent();
    sun->removeFromParent();
    snap();
    EXPECT_NEAR(red(at(75, 50)), 255, 4);
}

TEST_F(Scene, ARenderTextureHoldsWhatWasDrawn)
{
    auto canvas = RenderTexture::create(50, 50, 2);
    {
        Container picture;
        quad(picture, 0, 0, 25, 25, 0xFF0000);
        quad(picture, 25, 25, 25, 25, 0x0000FF);
        ASSERT_TRUE(canvas->draw(picture));
        Quad green(10, 10, 0x00FF00);
        ASSERT_TRUE(canvas->draw(green, Matrix::translation(40, 0), 0.5));
        picture.dispose();
    }
    auto image = stage().addChild(std::make_shared<Image>(canvas));
    image->setPosition(10, 10);
    snap();
    expectNear(at(20, 20), 0xFF0000);
    expectNear(at(50, 50), 0x0000FF);
    expectNear(at(50, 20), 0x000000);
    expectNear(at(55, 15), 0x008000);  // drawn at half alpha
    ASSERT_TRUE(canvas->clear());
    snap();
    expectNear(at(20, 20), 0x000000);
}

TEST_F(Scene, TexturesSurviveARecreatedContext)
{
    testsupport::TempDir dir;
    platform::Bitmap stripes(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            std::uint8_t* p = stripes.pixel(x, y);
            p[0] = x < 4 ? 255 : 0;
            p[1] = 0;
            p[2] = x < 4 ? 0 : 255;
            p[3] = 255;
        }
    auto path = dir.path() / "stripes.png";
    platform::FileSystem::writeFileAtomic(path, platform::ImageCodec::encodePng(stripes));
    auto fromFile = stage().addChild(std::make_shared<Image>(Texture::fromFile(path)));
    fromFile->setScale(5);
    auto plain = stage().addChild(std::make_shared<Image>(Texture::fromColor(10, 10, 0x00FF00)));
    plain->setPosition(50, 0);
    auto canvas = RenderTexture::create(20, 20, 2);
    Quad yellow(20, 20, 0xFFFF00);
    canvas->draw(yellow);
    auto drawn = stage().addChild(std::make_shared<Image>(canvas));
    drawn->setPosition(70, 0);
    auto blurred = quad(stage(), 20, 60, 20, 20, 0xFFFFFF);
    auto blur = std::make_shared<BlurFilter>(1);
    blur->cache();
    blurred->setFilter(blur);
    Font::registerFont("Ubuntu-R", "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf");
    TextFormat format;
    format.font = "Ubuntu-R";
    format.size = 14;
    format.color = 0xFFFFFF;
    stage().addChild(std::make_shared<TextField>(50, 20, "Hello", format))->setPosition(50, 50);
    snap();
    platform::Bitmap before = shot;
    expectNear(at(5, 5), 0xFF0000);
    expectNear(at(35, 5), 0x0000FF);
    expectNear(at(80, 10), 0xFFFF00);

    int restored = 0;
    auto listening = framework->addEventListener(Event::TEXTURES_RESTORED, [&](Event&) { ++restored; });
    ASSERT_TRUE(framework->handleLostContext());
    EXPECT_EQ(restored, 1);
    snap();
    ASSERT_EQ(shot.pixels.size(), before.pixels.size());
    int differing = 0;
    for (std::size_t i = 0; i < shot.pixels.size(); ++i)
        if (std::abs(int(shot.pixels[i]) - int(before.pixels[i])) > 2)
            ++differing;
    EXPECT_EQ(differing, 0);
    listening.remove();
    Font::reset();
}

TEST_F(Scene, AParticleSystemEmitsAndCompletes)
{
    auto config = ParticleConfig::fromJson(nlohmann::json::parse(R"({
        "maxParticles": 40, "duration": 0.5, "lifespan": 0.4, "lifespanVariance": 0.1,
        "emitAngle": 0, "emitAngleVariance": 180, "speed": 30, "sourcePositionVariance": [10, 10],
        "startSize": 6, "endSize": 2, "startColor": [1, 0.8, 0, 1], "endColor": [1, 0.8, 0, 0.5], "blend": "add"})"));
    auto sparks = stage().addChild(std::make_shared<ParticleSystem>(config, Texture::white()));
    sparks->setEmitterPosition(50, 50);
    sparks->setRandomSeed(7);
    framework->juggler().add(sparks);
    int completions = 0;
    sparks->addEventListener(Event::COMPLETE, [&](Event&) { ++completions; });
    sparks->start();
    auto lit = [&] {
        int count = 0;
        for (double y = 20; y < 80; y += 1)
            for (double x = 20; x < 80; x += 1)
                count += red(at(x, y)) > 100;
        return count;
    };
    for (int frame = 0; frame < 18; ++frame)
        framework->advanceTime(1.0 / 60);
    snap();
    EXPECT_GT(sparks->numParticles(), 10);
    EXPECT_GT(lit(), 60);
    EXPECT_EQ(framework->statistics().drawCalls, 1);
    // The emitter stops at 0.5 s; the last particle dies between 0.8 and 1 s.
    for (int frame = 0; frame < 30; ++frame)
        framework->advanceTime(1.0 / 60);
    EXPECT_FALSE(sparks->isEmitting());
    EXPECT_EQ(completions, 0);
    for (int frame = 0; frame < 15; ++frame)
        framework->advanceTime(1.0 / 60);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(sparks->numParticles(), 0);
    snap();
    EXPECT_EQ(lit(), 0);
    framework->juggler().remove(sparks.get());
}

/*
 * Checks the render list that a Painter makes of a scene, without a window or a GL context: how
 * meshes are gathered into commands, which vertices, stencil states and passes come out, and which
 * commands are left out because something opaque covers them. A frame is beginFrame(),
 * beginPass(), one or more renderRoot() calls and finishFrame(), and the list is read after that.
 * paint() does this for the whole stage at one pixel per point; tests that need another scale or
 * several passes make the calls themselves.
 */
#include "platform/display/scene/Container3D.h"
#include "platform/display/scene/Image.h"
#include "platform/display/scene/Painter.h"
#include "platform/display/scene/Quad.h"
#include "platform/display/scene/Stage.h"
#include "platform/display/text/Font.h"
#include "platform/display/text/TextField.h"
#include "platform/display/textures/TextureAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace display;

namespace {
struct PainterFixture : ::testing::Test {
    Stage stage{100, 100};
    Painter painter;

    // Renders the stage as one frame and returns the painter's own list, not a copy. The next call
    // fills that same list again, so anything to be compared across two frames must be copied out
    // first.
    const RenderList& paint()
    {
        painter.beginFrame();
        painter.beginPass({0, 0, 100, 100}, 100, 100, display::Clear::Yes);
        painter.renderRoot(stage);
        painter.finishFrame();
        return painter.renderList();
    }
};
} // namespace

TEST_F(PainterFixture, NeighboursSharingTextureAndBlendModeShareADrawCall)
{
    // Both regions lie on this one sheet, and the batch goes by the sheet. The three images
    // therefore share a command, even though the last one is inside a container.
    auto sheet = Texture::fromColor(64, 64, Color::WHITE);
    TextureAtlas atlas(sheet);
    atlas.addRegion("a", {0, 0, 32, 32});
    atlas.addRegion("b", {32, 0, 32, 32});
    stage.addChild(std::make_shared<Image>(atlas.texture("a")));
    stage.addChild(std::make_shared<Image>(atlas.texture("b")));
    auto nested = stage.addChild(std::make_shared<Container>());
    nested->addChild(std::make_shared<Image>(atlas.texture("a")));
    EXPECT_EQ(paint().commands.size(), 1u);

    // Another texture breaks the run; so does a blend mode.
    stage.addChild(std::make_shared<Image>(Texture::fromColor(4, 4, Color::WHITE)));
    auto added = stage.addChild(std::make_shared<Image>(atlas.texture("b")));
    added->setBlendMode(BlendMode::Add);
    const RenderList& list = paint();
    ASSERT_EQ(list.commands.size(), 3u);
    // Three images of two triangles each: 3 x 6 = 18 indices. The image with its own texture and
    // the added one follow as commands 1 and 2.
    EXPECT_EQ(list.commands[0].indexCount, 18u);
    EXPECT_EQ(list.commands[2].state.blendMode, BlendMode::Add);
    // Five images; the container draws nothing itself and is not counted.
    EXPECT_EQ(painter.statistics().drawnObjects, 5);

    painter.setBatchingEnabled(false);
    EXPECT_EQ(paint().commands.size(), 5u);
}

TEST_F(PainterFixture, VerticesAreTransformedPremultipliedAndMappedIntoTheSource)
{
    auto sheet = Texture::fromColor(64, 32, Color::WHITE);
    // The region starts at 32 of the sheet's 64 pixels, so its u runs from 32 / 64 = 0.5 to 1.
    auto region = Texture::fromTexture(sheet, {32, 0, 32, 32});
    auto parent = stage.addChild(std::make_shared<Container>());
    parent->setPosition(10, 20);
    parent->setAlpha(0.5);
    auto image = parent->addChild(std::make_shared<Image>(region));
    image->setScale(0.5);
    image->setColor(0xFF0000);
    const RenderList& list = paint();
    ASSERT_EQ(list.vertices.size(), 4u);
    const BatchVertex& last = list.vertices[3];
    // Vertex 3 is the bottom right corner: the 32-point image at scale 0.5 is 16 points wide, on
    // top of the parent's (10, 20).
    EXPECT_FLOAT_EQ(last.x, 10 + 16);
    EXPECT_FLOAT_EQ(last.y, 20 + 16);
    EXPECT_FLOAT_EQ(list.vertices[0].u, 0.5f);  // the region is the right half
    EXPECT_FLOAT_EQ(last.u, 1.0f);
    // Red at half alpha, premultiplied: r = 128, a = 128.
    EXPECT_EQ(last.color & 0xFF, 128u);
    // Red is in the lowest byte of the packed colour, green in the next and alpha in the highest.
    EXPECT_EQ((last.color >> 8) & 0xFF, 0u);
    EXPECT_EQ(last.color >> 24, 128u);
    // Invisible and fully transparent objects cost nothing.
    parent->setAlpha(0);
    EXPECT_TRUE(paint().commands.empty());
}

TEST_F(PainterFixture, NonBatchableMeshesAreCommandsOfTheirOwn)
{
    stage.addChild(std::make_shared<Quad>(10, 10));
    auto big = stage.addChild(std::make_shared<Quad>(10, 10));
    big->setBatchable(false);
    big->setX(40);
    stage.addChild(std::make_shared<Quad>(10, 10));
    const RenderList& list = paint();
    // Drawing order has to be kept, so the mesh in the middle splits its neighbours into two
    // batches although they would fit together.
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(list.commands[1].kind, RenderCommandKind::DrawMesh);
    EXPECT_EQ(list.commands[1].mesh, big.get());
    // The command refers to the mesh itself, whose vertices are not transformed beforehand; its
    // place on the stage comes in through the modelview matrix instead.
    EXPECT_DOUBLE_EQ(list.commands[1].modelview.tx, 40);
    // Two batched quads of four vertices each.
    EXPECT_EQ(list.vertices.size(), 8u);  // the own mesh's vertices stay out of the frame's
}

TEST_F(PainterFixture, ShortTextsShareOneDrawCallLongOnesGetTheirOwn)
{
    Font::registerFont("Ubuntu-R", "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf");
    TextFormat f;
    f.font = "Ubuntu-R";
    for (int i = 0; i < 5; ++i)
        stage.addChild(std::make_shared<TextField>(100, 20, "Level " + std::to_string(i), f))->setY(i * 20);
    EXPECT_EQ(paint().commands.size(), 1u);
    // The font and format are the same as above; the 44 characters of this text are what gives it
    // a command of its own.
    stage.addChild(std::make_shared<TextField>(100, 20, "A text that is long enough to be drawn alone", f));
    const RenderList& list = paint();
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[1].kind, RenderCommandKind::DrawMesh);
    Font::reset();
}

TEST_F(PainterFixture, PixelSnappingMovesUnrotatedMeshesToWholePixels)
{
    auto line = stage.addChild(std::make_shared<Quad>(10, 1));
    line->setPosition(10.3, 20.8);
    line->setPixelSnapping(true);
    painter.beginFrame();
    painter.beginPass({0, 0, 200, 200}, 100, 100, display::Clear::Yes);  // two pixels per point
    painter.renderRoot(stage);
    painter.finishFrame();
    // Snapping works in pixels while vertices stay in points. 10.3 points are 20.6 pixels, rounded
    // to 21 and so 10.5 points; 20.8 points are 41.6 pixels, rounded to 42 and so 21 points.
    EXPECT_FLOAT_EQ(painter.renderList().vertices[0].x, 10.5f);
    EXPECT_FLOAT_EQ(painter.renderList().vertices[0].y, 21.0f);
}

TEST_F(PainterFixture, MasksRaiseAndLowerTheStencilAroundWhatTheyClip)
{
    auto masked = stage.addChild(std::make_shared<Quad>(50, 50, 0xFF0000));
    masked->setMask(std::make_shared<Quad>(20, 20));
    auto inverted = stage.addChild(std::make_shared<Quad>(50, 50, 0x00FF00));
    inverted->setMask(std::make_shared<Quad>(20, 20), true);
    stage.addChild(std::make_shared<Quad>(10, 10));
    const RenderList& list = paint();
    struct Step {
        StencilWrite write;
        int ref;
    };
    // Raise, draw inside, lower; inverted: raise all, lower the shape, draw, lower all.
    const Step expected[] = {{StencilWrite::Increment, 0}, {StencilWrite::None, 1}, {StencilWrite::Decrement, 1},
                             {StencilWrite::Increment, 0}, {StencilWrite::Decrement, 1}, {StencilWrite::None, 1},
                             {StencilWrite::Decrement, 1}, {StencilWrite::None, 0}};
    // For the plain mask the stencil rises from 0 to 1 inside the shape, and drawing with ref 1
    // stays there. For the inverted one the whole pass rises to 1 and the shape falls back to 0,
    // so ref 1 means outside it. Each ends by lowering what is still at 1; the last quad, drawn
    // with ref 0, needs the stencil back at 0.
    ASSERT_EQ(list.commands.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(list.commands[i].state.stencilWrite, expected[i].write) << i;
        EXPECT_EQ(list.commands[i].state.stencilRef, expected[i].ref) << i;
    }
    // The inverted mask's raise covers the whole pass.
    const BatchVertex& corner = list.vertices[list.indices[list.commands[3].firstIndex + 4]];
    // The fifth index of that quad leads to its far corner, which lies at the end of the 100 x 100
    // pass and not of the 50 x 50 quad being masked.
    EXPECT_FLOAT_EQ(corner.x, 100);
    EXPECT_FLOAT_EQ(corner.y, 100);
}

namespace {
// A red page under whatever a case lays over it, with an image between the two so that
// the page keeps a batch of its own.
struct HiddenLayersFixture : PainterFixture {
    // These two are children 0 and 1. The cases add theirs from index 2 on, which is also where
    // the stage is cleared between them.
    HiddenLayersFixture()
    {
        stage.addChild(std::make_shared<Quad>(100, 100, Color::RED));
        stage.addChild(std::make_shared<Image>(Texture::fromColor(10, 10, Color::WHITE)));
    }
    static std::shared_ptr<Texture> photo()
    {
        platform::Bitmap pixels(4, 4);
        std::fill(pixels.pixels.begin(), pixels.pixels.end(), std::uint8_t(255));
        // This flag is what makes the image count as a cover. The texture made by fromColor in a
        // later case is solid too, but does not count because nothing declares it opaque.
        pixels.alpha = platform::Bitmap::Alpha::Opaque;
        return Texture::fromBitmap(std::move(pixels));
    }
    // Whether the page under the case is still drawn.
    bool pageDrawn(const RenderList& list) const
    {
        // With the page left out, an untextured cover may come first instead. Its indices start
        // after those of the page, so firstIndex tells the two apart.
        return !list.commands.empty() && list.commands[0].state.texture == nullptr &&
               list.commands[0].firstIndex == 0 && list.commands[0].indexCount >= 6;
    }
};
} // namespace

TEST_F(HiddenLayersFixture, WhatOpaqueRectanglesCoverTogetherIsNotDrawn)
{
    // A case puts its cover over the page and the image; hides says whether the page may then be
    // left out.
    struct Case {
        const char* name;
        std::function<void(Stage&)> cover;
        bool hides;
    };
    // Adds a blue quad and returns it, so that a case can still turn it or change its blend mode.
    auto quad = [](Stage& s, double x, double y, double w, double h, double alpha = 1) {
        auto q = s.addChild(std::make_shared<Quad>(w, h, Rgb(0x0000FF)));
        q->setPosition(x, y);
        q->setAlpha(alpha);
        return q;
    };
    // A cover counts when it replaces each pixel beneath it: opaque, or written without blending,
    // and with edges parallel to the page's. Several may share the work, as the two halves do at y
    // = 50, but a gap of one row or a strip of 0.6 at the side keeps the page. The quad turned a
    // quarter about (100, 0) lands exactly on x = 0 to 100.
    const Case cases[] = {
        {"an opaque quad over all", [&](Stage& s) { quad(s, 0, 0, 100, 100); }, true},
        {"a quad of alpha 0.99", [&](Stage& s) { quad(s, 0, 0, 100, 100, 0.99); }, false},
        {"two halves", [&](Stage& s) { quad(s, 0, 0, 100, 50); quad(s, 0, 50, 100, 50); }, true},
        {"two halves a pixel apart", [&](Stage& s) { quad(s, 0, 0, 100, 50); quad(s, 0, 51, 100, 49); }, false},
        {"a quad a little short of the edge", [&](Stage& s) { quad(s, 0.6, 0, 100, 100); }, false},
        {"turned a quarter", [&](Stage& s) { quad(s, 100, 0, 100, 100)->setRotation(M_PI / 2); }, true},
        {"turned askew, larger than the page",
         [&](Stage& s) {
             // Turned about the centre of the page, this square reaches at least 200 points in
             // each direction and the page's corners are about 71 away. It does hide the page, but
             // a slanted rectangle is not used as a cover; the page is then merely drawn for
             // nothing.
             auto q = quad(s, 50, 50, 400, 400);
             q->alignPivot();
             q->setRotation(0.5);
         },
         false},
        {"translucent but replacing what is beneath",
         [&](Stage& s) { quad(s, 0, 0, 100, 100, 0.5)->setBlendMode(BlendMode::None); }, true},
        {"added onto what is beneath",
         [&](Stage& s) { quad(s, 0, 0, 100, 100)->setBlendMode(BlendMode::Add); }, false},
        {"an opaque photo", [&](Stage& s) { s.addChild(std::make_shared<Image>(photo()))->setScale(25); }, true},
        {"a picture that may hold alpha",
         [&](Stage& s) { s.addChild(std::make_shared<Image>(Texture::fromColor(4, 4, Rgb(0x0000FF))))->setScale(25); },
         false},
        {"inside a mask",
         [&](Stage& s) {
             // The mask is as large as the page, yet what is drawn through a mask does not count
             // as a cover.
             auto masked = s.addChild(std::make_shared<Container>());
             masked->setMask(std::make_shared<Quad>(100, 100));
             masked->addChild(std::make_shared<Quad>(100, 100, Rgb(0x0000FF)));
         },
         false},
        {"on a flat 3D plane",
         [&](Stage& s) { s.addChild(std::make_shared<Container3D>())->addChild(std::make_shared<Quad>(100, 100)); },
         true},
        {"on a tilted 3D plane",
         [&](Stage& s) {
             // The tilt changes the outline seen on the stage, so this plane no longer covers the
             // page, whereas the flat one does.
             auto plane = s.addChild(std::make_shared<Container3D>());
             plane->addChild(std::make_shared<Quad>(100, 100));
             plane->setRotationY(0.3);
         },
         false},
    };
    for (const Case& c : cases) {
        stage.removeChildren(2, -1, Dispose::Yes);
        c.cover(stage);
        painter.setHiddenLayers(Painter::HiddenLayers::Drawn);
        // First with nothing left out, which proves that pageDrawn() recognises the page in this
        // case and gives the figures to compare with.
        ASSERT_TRUE(pageDrawn(paint())) << c.name;
        // Copied because the next paint() replaces the painter's figures.
        const int allDrawn = painter.statistics().drawCalls;
        const double allPixels = painter.coveredPixels();
        painter.setHiddenLayers(Painter::HiddenLayers::Skipped);
        const RenderList& list = paint();
        EXPECT_EQ(!pageDrawn(list), c.hides) << c.name;
        if (c.hides) {
            // The page and the image above it are both gone, which saves two commands. The page
            // alone is 100 x 100 = 10000 pixels at one pixel per point.
            EXPECT_EQ(painter.statistics().drawCalls, allDrawn - 2) << c.name;
            EXPECT_LE(painter.coveredPixels(), allPixels - 10000) << c.name;
        }
    }
}

TEST_F(HiddenLayersFixture, ACoverInALaterPassHidesTheEarlierPassesButNotARenderTarget)
{
    auto target = TextureSource::renderTarget(8, 8);
    painter.beginFrame();
    painter.beginPass({0, 0, 100, 100}, 100, 100, display::Clear::Yes);
    painter.renderRoot(stage);
    // This interrupts the pass on the screen. After popRenderTarget() drawing goes on in a new
    // pass, which makes three: screen, target, screen.
    painter.pushRenderTarget(*target, 8, 8, display::Clear::Yes);
    painter.renderRoot(stage);
    painter.popRenderTarget();
    // Not a child of the stage but rendered as a root of its own, so it appears in the last pass
    // and in neither of the others.
    Quad cover(100, 100, Rgb(0x0000FF));
    painter.renderRoot(cover);
    painter.finishFrame();
    const RenderList& list = painter.renderList();
    ASSERT_EQ(list.passes.size(), 3u);
    // All its commands are hidden by the cover, but the pass itself stays because it still has to
    // clear the screen.
    EXPECT_EQ(list.passes[0].commandCount, 0u);
    EXPECT_TRUE(list.passes[0].clear);
    // The target is sampled in between: the page and the image stay in it.
    EXPECT_EQ(list.passes[1].target, target.get());
    // Positions count in the list as it is after the hidden commands were dropped: the target has
    // commands 0 and 1, the last pass has 2.
    EXPECT_EQ(list.passes[1].firstCommand, 0u);
    EXPECT_EQ(list.passes[1].commandCount, 2u);
    EXPECT_EQ(list.passes[2].firstCommand, 2u);
    EXPECT_EQ(list.passes[2].commandCount, 1u);
    EXPECT_EQ(list.commands.size(), 3u);
}

TEST_F(PainterFixture, ABatchIsOpaqueOnlyWhileEveryMeshInItIs)
{
    stage.addChild(std::make_shared<Quad>(10, 10, Color::RED));
    stage.addChild(std::make_shared<Quad>(10, 10, Rgb(0x0000FF)));
    EXPECT_TRUE(paint().commands.at(0).opaque);
    stage.addChild(std::make_shared<Quad>(10, 10, Rgb(0x0000FF)))->setAlpha(0.5);
    // Alpha does not break a batch, since texture and blend mode are still the same. One
    // translucent mesh is enough to take the opaque mark from the whole command, which could
    // otherwise pass for a cover.
    ASSERT_EQ(paint().commands.size(), 1u);
    EXPECT_FALSE(paint().commands[0].opaque);
}

TEST_F(PainterFixture, CoveredPixelsCountEachDrawingOfAPixelInsideTheViewport)
{
    stage.addChild(std::make_shared<Quad>(50, 100));                 // half of it
    // It reaches from x = -100 to 200, and the parts outside the viewport are cut off.
    stage.addChild(std::make_shared<Quad>(300, 10))->setX(-100);      // 100 x 10 inside
    auto turned = stage.addChild(std::make_shared<Quad>(20, 20));     // 400 wherever it turns
    turned->setPosition(50, 50);
    turned->setRotation(0.7);
    painter.beginFrame();
    painter.beginPass({0, 0, 200, 200}, 100, 100, display::Clear::Yes);  // 4 pixels a point
    painter.renderRoot(stage);
    painter.finishFrame();
    // The three areas overlap, and a pixel drawn twice counts twice: 5000 + 1000 + 400 = 6400
    // square points, or 25600 pixels.
    EXPECT_NEAR(painter.coveredPixels(), 4 * (5000 + 1000 + 400), 0.01);  // vertices are floats
}

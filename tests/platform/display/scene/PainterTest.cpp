#include "platform/display/scene/Image.h"
#include "platform/display/scene/Painter.h"
#include "platform/display/scene/Quad.h"
#include "platform/display/scene/Stage.h"
#include "platform/display/text/Font.h"
#include "platform/display/text/TextField.h"
#include "platform/display/textures/TextureAtlas.h"

#include <gtest/gtest.h>

using namespace display;

namespace {
struct PainterFixture : ::testing::Test {
    Stage stage{100, 100};
    Painter painter;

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
    EXPECT_EQ(list.commands[0].indexCount, 18u);
    EXPECT_EQ(list.commands[2].state.blendMode, BlendMode::Add);
    EXPECT_EQ(painter.statistics().drawnObjects, 5);

    painter.setBatchingEnabled(false);
    EXPECT_EQ(paint().commands.size(), 5u);
}

TEST_F(PainterFixture, VerticesAreTransformedPremultipliedAndMappedIntoTheSource)
{
    auto sheet = Texture::fromColor(64, 32, Color::WHITE);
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
    EXPECT_FLOAT_EQ(last.x, 10 + 16);
    EXPECT_FLOAT_EQ(last.y, 20 + 16);
    EXPECT_FLOAT_EQ(list.vertices[0].u, 0.5f);  // the region is the right half
    EXPECT_FLOAT_EQ(last.u, 1.0f);
    // Red at half alpha, premultiplied: r = 128, a = 128.
    EXPECT_EQ(last.color & 0xFF, 128u);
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
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(list.commands[1].kind, RenderCommandKind::DrawMesh);
    EXPECT_EQ(list.commands[1].mesh, big.get());
    EXPECT_DOUBLE_EQ(list.commands[1].modelview.tx, 40);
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
    ASSERT_EQ(list.commands.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(list.commands[i].state.stencilWrite, expected[i].write) << i;
        EXPECT_EQ(list.commands[i].state.stencilRef, expected[i].ref) << i;
    }
    // The inverted mask's raise covers the whole pass.
    const BatchVertex& corner = list.vertices[list.indices[list.commands[3].firstIndex + 4]];
    EXPECT_FLOAT_EQ(corner.x, 100);
    EXPECT_FLOAT_EQ(corner.y, 100);
}

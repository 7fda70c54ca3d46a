#include "platform/display/scene/Container.h"
#include "platform/display/scene/Image.h"
#include "platform/display/scene/Quad.h"
#include "platform/display/scene/Stage.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace display;

namespace {
constexpr double pi = std::numbers::pi;

void expectPoint(const Point& p, double x, double y)
{
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

void expectRect(const Rectangle& r, double x, double y, double w, double h)
{
    EXPECT_NEAR(r.x, x, 1e-9);
    EXPECT_NEAR(r.y, y, 1e-9);
    EXPECT_NEAR(r.width, w, 1e-9);
    EXPECT_NEAR(r.height, h, 1e-9);
}
} // namespace

TEST(Matrix, ComposeInvertAndConcat)
{
    Matrix m = Matrix::compose(10, 20, 5, 5, 2, 3, pi / 2, 0, 0);
    // The pivot lands on the position; a quarter turn clockwise maps +x to +y.
    expectPoint(m.transformPoint(5, 5), 10, 20);
    expectPoint(m.transformPoint(6, 5), 10, 22);
    expectPoint(m.inverted().transformPoint(m.transformPoint(7, -3)), 7, -3);
    Matrix a = Matrix::translation(1, 0), b = Matrix::scaling(2, 2);
    expectPoint(a.concat(b).transformPoint(0, 0), 2, 0);  // a first, then b
}

TEST(DisplayObject, NestedPivotsScalesAndRotations)
{
    Stage stage(400, 300);
    auto outer = stage.addChild(std::make_shared<Container>());
    outer->setPosition(100, 50);
    outer->setRotation(pi / 2);
    outer->setScale(2);
    auto inner = outer->addChild(std::make_shared<Container>());
    inner->setPosition(10, 0);
    inner->setPivot(5, 5);
    auto quad = inner->addChild(std::make_shared<Quad>(10, 20));
    quad->setScaleX(0.5);

    // (0,0) of the quad is the inner pivot offset (-5,-5) from inner's position (10,0),
    // scaled by 2 and turned a quarter clockwise around (100, 50).
    expectPoint(quad->localToGlobal({0, 0}), 100 + 10, 50 + 10);
    expectPoint(quad->globalToLocal(quad->localToGlobal({3, 7})), 3, 7);
    // Its 5 x 20 extent, turned: 40 wide (from its height) and 10 high.
    expectRect(quad->bounds(&stage), 70, 60, 40, 10);
    expectRect(quad->bounds(inner.get()), 0, 0, 5, 20);
    // Bounds of a sibling's space work through the common ancestor.
    auto other = stage.addChild(std::make_shared<Container>());
    other->setPosition(70, 60);
    expectRect(quad->bounds(other.get()), 0, 0, 40, 10);
    EXPECT_NEAR(outer->width(), 40, 1e-9);
}

TEST(DisplayObject, WidthScalesAndRotationIsNormalised)
{
    auto quad = std::make_shared<Quad>(50, 10);
    quad->setWidth(100);
    EXPECT_DOUBLE_EQ(quad->scaleX(), 2);
    quad->setScaleX(0);
    quad->setWidth(25);  // a scale of 0 is recovered from
    EXPECT_DOUBLE_EQ(quad->scaleX(), 0.5);
    quad->setRotation(3 * pi);
    EXPECT_NEAR(quad->rotation(), pi, 1e-9);
    quad->alignPivot();
    EXPECT_DOUBLE_EQ(quad->pivotX(), 25);
    EXPECT_DOUBLE_EQ(quad->pivotY(), 5);
}

TEST(DisplayObject, HitTestsRespectVisibilityTouchabilityMasksAndTouchGroups)
{
    Stage stage(200, 200);
    auto group = stage.addChild(std::make_shared<Container>());
    group->setPosition(50, 50);
    auto back = group->addChild(std::make_shared<Quad>(100, 100));
    auto front = group->addChild(std::make_shared<Quad>(50, 50));
    front->setRotation(pi / 4);  // a diamond standing on its corner at (0, 0)

    auto at = [&](double x, double y) { return stage.hitTest({x, y}); };
    EXPECT_EQ(at(50, 80), front.get());  // inside the turned quad
    EXPECT_EQ(at(60, 52), back.get());   // beside the diamond, on the back quad
    EXPECT_EQ(at(10, 10), &stage);       // the stage takes what nothing else does
    EXPECT_EQ(at(-1, 10), nullptr);

    front->setTouchable(false);
    EXPECT_EQ(at(50, 80), back.get());
    back->setVisible(false);
    EXPECT_EQ(at(50, 80), &stage);
    back->setVisible(true);

    group->setTouchGroup(true);
    EXPECT_EQ(at(60, 60), group.get());
    group->setTouchGroup(false);

    // The mask lies in the masked object's space; inverted, it cuts a hole.
    auto mask = std::make_shared<Quad>(20, 20);
    mask->setPosition(10, 10);
    back->setMask(mask);
    EXPECT_EQ(at(65, 65), back.get());
    EXPECT_EQ(at(85, 85), &stage);
    back->setMask(mask, true);
    EXPECT_EQ(at(65, 65), &stage);
    EXPECT_EQ(at(85, 85), back.get());
}

TEST(Mesh, HitTestFollowsTrianglesNotBounds)
{
    VertexData v(3);
    v.setPoint(0, 0, 0);
    v.setPoint(1, 100, 0);
    v.setPoint(2, 0, 100);
    IndexData i;
    i.addTriangle(0, 1, 2);
    Mesh triangle(std::move(v), std::move(i));
    EXPECT_EQ(triangle.hitTest({10, 10}), &triangle);
    EXPECT_EQ(triangle.hitTest({90, 90}), nullptr);  // inside the bounds, outside the triangle
}

TEST(Image, NineSliceCornersKeepTheirSizeAtAnyScale)
{
    auto texture = Texture::fromColor(40, 40, Color::WHITE);
    Image image(texture);
    image.setScale9Grid(Rectangle(10, 10, 20, 20));
    image.setScaleX(4);
    image.setScaleY(0.5);
    const auto& v = image.vertexData();
    ASSERT_EQ(v.size(), 16u);
    // Columns in the image's space times the scale: corners 10 points on screen.
    EXPECT_NEAR(v[1].x * 4, 10, 1e-4);
    EXPECT_NEAR((v[3].x - v[2].x) * 4, 10, 1e-4);
    EXPECT_NEAR(v[3].x * 4, 160, 1e-4);
    // Vertically 40 * 0.5 = 20 points: the two 10-point corners take it all.
    EXPECT_NEAR(v[4].y * 0.5, 10, 1e-4);
    EXPECT_NEAR(v[8].y, v[4].y, 1e-4);
    // Texture coordinates of the grid lines.
    EXPECT_FLOAT_EQ(v[1].u, 0.25f);
    EXPECT_FLOAT_EQ(v[2].u, 0.75f);

    // Without a grid it is a plain quad again.
    image.setScale9Grid(std::nullopt);
    EXPECT_EQ(image.vertexData().size(), 4u);
    EXPECT_EQ(image.indexData().size(), 6u);

    // A texture's own grid goes with it into every image made of it.
    auto box = Texture::fromColor(48, 48, Color::WHITE);
    box->setScale9Grid(Rectangle(18, 18, 12, 12));
    EXPECT_EQ(Image(box).vertexData().size(), 16u);
    image.setTexture(box);
    EXPECT_EQ(image.scale9Grid(), std::optional<Rectangle>(Rectangle(18, 18, 12, 12)));
}

TEST(Image, TileGridAndTrimmedFrames)
{
    auto texture = Texture::fromColor(100, 50, Color::WHITE);
    Image glass(texture);
    glass.resize(40, 20);
    // The picture lies 30 points left of and 10 above the glass, at its full size.
    glass.setTileGrid(Rectangle(-30, -10, 100, 50));
    const auto& v = glass.vertexData();
    EXPECT_FLOAT_EQ(v[0].u, 0.3f);
    EXPECT_FLOAT_EQ(v[0].v, 0.2f);
    EXPECT_FLOAT_EQ(v[3].u, 0.7f);
    EXPECT_FLOAT_EQ(v[3].v, 0.6f);
    EXPECT_TRUE(glass.textureRepeat());

    auto trimmed = Texture::fromTexture(texture, Rectangle(0, 0, 10, 10), Rectangle(-5, -5, 20, 20));
    Image image(trimmed);
    EXPECT_DOUBLE_EQ(image.quadWidth(), 20);
    EXPECT_FLOAT_EQ(image.vertexData()[0].x, 5);
    EXPECT_FLOAT_EQ(image.vertexData()[3].x, 15);
}

/*
 * Lays out the vertices of a textured quad in one of three ways: spanning the texture's frame,
 * repeating a tile, or stretched as a nine-slice box. The setters store their value and then call
 * setupVertices(), which picks the layout from the current texture and grids; a nine-slice grid
 * wins over a tile grid. The texture must be in place before that call, because the layouts read
 * its size. Only the nine-slice layout depends on the object's scale.
 */
#include "platform/display/scene/Image.h"

#include <cmath>

namespace display {

Image::Image(std::shared_ptr<Texture> texture)
    : Quad(texture ? texture->width() : 0, texture ? texture->height() : 0)
{
    if (texture)
        scale9Grid_ = texture->scale9Grid();
    Mesh::setTexture(std::move(texture));
    // A virtual call made while the Quad base was being constructed could not reach Image's
    // version, so the layout is made here.
    setupVertices();
}

void Image::setTexture(std::shared_ptr<Texture> texture)
{
    if (texture == this->texture())
        return;
    // A texture without a grid of its own leaves the present grid in place.
    if (texture && texture->scale9Grid())
        scale9Grid_ = texture->scale9Grid();
    Mesh::setTexture(std::move(texture));
    setupVertices();
}

void Image::readjustSize()
{
    if (texture())
        resize(texture()->width(), texture()->height());
}

void Image::setScale9Grid(std::optional<Rectangle> grid)
{
    scale9Grid_ = grid;
    setupVertices();
}

void Image::setTileGrid(std::optional<Rectangle> grid)
{
    // The frosted glass sets its tile before every render: only a change redraws.
    if (grid == tileGrid_)
        return;
    tileGrid_ = grid;
    setTextureRepeat(grid.has_value());
    setupVertices();
}

void Image::onScaleChanged()
{
    if (scale9Grid_)
        setupVertices();
}

void Image::setupVertices()
{
    if (!texture())
        Quad::setupVertices();
    else if (scale9Grid_)
        setupNineSlice();
    else if (tileGrid_)
        setupTiled();
    else
        setupPlain();
}

// Example: a frame of x -5 and width 20 on a quad 40 wide gives sx 2, so the left edge lies at 10;
// a region 10 points wide then ends at 30.
void Image::setupPlain()
{
    Quad::setupVertices();
    const auto& frame = texture()->frame();
    if (!frame || frame->width <= 0 || frame->height <= 0)
        return;
    // A trimmed region sits inside its untrimmed frame; the quad spans the frame.
    double sx = quadWidth_ / frame->width, sy = quadHeight_ / frame->height;
    double left = -frame->x * sx, top = -frame->y * sy;
    double right = left + texture()->nativeWidth() / texture()->scale() * sx;
    double bottom = top + texture()->nativeHeight() / texture()->scale() * sy;
    vertices_.setPoint(0, left, top);
    vertices_.setPoint(1, right, top);
    vertices_.setPoint(2, left, bottom);
    vertices_.setPoint(3, right, bottom);
    setVertexDataChanged();
}

// Example: with a tile at x 10, 50 wide, a vertex at x 110 gets u = 2.
void Image::setupTiled()
{
    Quad::setupVertices();
    const Rectangle& g = *tileGrid_;
    if (g.width == 0 || g.height == 0)
        return;
    for (std::size_t i = 0; i < 4; ++i)
        vertices_.setTexCoords(i, (vertices_[i].x - g.x) / g.width, (vertices_[i].y - g.y) / g.height);
    setVertexDataChanged();
}

void Image::setupNineSlice()
{
    const Rectangle& g = *scale9Grid_;
    double tw = texture()->width(), th = texture()->height();
    // Corner sizes in the texture's points, which are also their sizes on screen.
    double left = g.x, right = tw - g.right(), top = g.y, bottom = th - g.bottom();
    // A mirrored image has a negative scale, hence the absolute value; a scale of 0 counts as 1 to
    // avoid dividing by zero.
    double sx = std::abs(scaleX()) > 0 ? std::abs(scaleX()) : 1;
    double sy = std::abs(scaleY()) > 0 ? std::abs(scaleY()) : 1;
    // In the image's own space the corners shrink by the scale, so the scale restores
    // them; corners that do not fit are squeezed together.
    double cornersX = (left + right) / sx, cornersY = (top + bottom) / sy;
    // Example: corners of 20 and 20 at scale 2 need 20 in the image's space; a quad 10 wide gives
    // fx 0.5, so both inner columns meet at 5.
    double fx = cornersX > quadWidth_ && cornersX > 0 ? quadWidth_ / cornersX : 1;
    double fy = cornersY > quadHeight_ && cornersY > 0 ? quadHeight_ / cornersY : 1;
    double xs[4] = {0, left / sx * fx, quadWidth_ - right / sx * fx, quadWidth_};
    double ys[4] = {0, top / sy * fy, quadHeight_ - bottom / sy * fy, quadHeight_};
    double us[4] = {0, left / tw, (tw - right) / tw, 1};
    double vs[4] = {0, top / th, (th - bottom) / th, 1};

    // Read before the vertices are rewritten: all 16 take the first vertex's colour and alpha.
    Rgb color = this->color();
    float alpha = vertices_.size() ? vertices_[0].alpha : 1.0f;
    vertices_.resize(16);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            auto i = std::size_t(row * 4 + col);
            vertices_.setPoint(i, xs[col], ys[row]);
            vertices_.setTexCoords(i, us[col], vs[row]);
            vertices_[i].color = color;
            vertices_[i].alpha = alpha;
        }
    indices_.clear();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            auto a = std::uint16_t(row * 4 + col);
            indices_.addQuad(a, std::uint16_t(a + 1), std::uint16_t(a + 4), std::uint16_t(a + 5));
        }
    setVertexDataChanged();
}

} // namespace display

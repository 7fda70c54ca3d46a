/*
 * Builds a mesh of six vertices, three rows of a left and a right one, in which only the
 * right-hand column moves later. The constructor fixes the rows and the left column, and
 * setVisibleRatio then places the right column.
 */
#include "game/shop/Strip.h"

#include "game/base/Helpers.h"
#include "platform/display/scene/VertexData.h"
#include "platform/display/styles/MaskStyle.h"
#include "platform/display/textures/Texture.h"

#include <algorithm>

namespace game {

namespace {

std::shared_ptr<display::Texture> windowOf(const std::shared_ptr<display::Texture>& paper, double width)
{
    if (!paper || width >= paper->width())
        return paper;
    // A strip 300 wide on paper 512 wide starts between 0 and 212, so the window cannot run past
    // the paper's right edge.
    double offset = Helpers::getRandomNumber(0, paper->width() - width);
    return display::Texture::fromTexture(paper, {offset, 0, width, paper->height()});
}

display::IndexData twoRectangles()
{
    display::IndexData indices;
    indices.addQuad(0, 1, 2, 3);  // the plain part
    // Shares vertices 2 and 3 with the plain part, so the two parts meet without a seam.
    indices.addQuad(2, 3, 4, 5);  // the torn edge
    return indices;
}

} // namespace

Strip::Strip(double width, double height, std::shared_ptr<display::Texture> paper)
    : Mesh(display::VertexData(6), twoRectangles(), windowOf(paper, width)), height_(height)
{
    const std::shared_ptr<display::Texture>& shown = texture();
    fullWidth_ = shown ? shown->width() : width;
    // A band lower than its texture has no plain part; the texture is then squeezed into the
    // band's height.
    upperHeight_ = shown ? std::max(0.0, height - shown->height()) : height;
    display::VertexData& vertices = editVertexData();
    const double ys[3] = {0, upperHeight_, height};
    const double vs[3] = {0, 0, 1};
    for (std::size_t k = 0; k < 6; ++k) {
        vertices.setPoint(k, 0, ys[k / 2]);
        vertices.setTexCoords(k, 0, vs[k / 2]);
    }
    vertices.setColor(display::Rgb(Helpers::getRandomInt(0, 0x1000000)));
    vertices.setAlpha(1);
    setStyle(std::make_shared<display::MaskStyle>());
    setVisibleRatio(0);
}

void Strip::setVisibleRatio(double ratio)
{
    visibleRatio_ = ratio;
    display::VertexData& vertices = editVertexData();
    const double vs[3] = {0, 0, 1};
    for (std::size_t k = 1; k < 6; k += 2) {
        // Odd vertices are the right-hand ones. At ratio 0.5 a band 400 wide ends at x 200 with
        // texture coordinate 0.5, so the texture keeps its scale.
        vertices.setPoint(k, fullWidth_ * ratio, vertices[k].y);
        vertices.setTexCoords(k, ratio, vs[k / 2]);
    }
    setVertexDataChanged();
}

} // namespace game

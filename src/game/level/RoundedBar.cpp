/*
 * Builds the bar as two quads that share their middle pair of vertices, and moves all six vertices
 * whenever the width changes.
 */
#include "game/level/RoundedBar.h"

#include "game/data/Assets.h"

namespace game {

namespace {
display::IndexData barIndices()
{
    display::IndexData indices;
    // Vertices 0 to 2 are the top row and 3 to 5 the bottom row.
    indices.addQuad(0, 1, 3, 4);
    indices.addQuad(1, 2, 4, 5);
    return indices;
}
} // namespace

RoundedBar::RoundedBar(double width)
    : Mesh(display::VertexData(6), barIndices(), Assets::getTexture("rounded-bar")), width_(width)
{
    setupVertices();
}

double RoundedBar::barHeight() const
{
    return texture() ? texture()->height() : 0;
}

void RoundedBar::setWidth(double value)
{
    if (value == width_)
        return;
    width_ = value;
    setupVertices();
}

void RoundedBar::setupVertices()
{
    // With a texture 20 wide and a bar 100 wide the columns are 0, 90 and 100. Without a texture
    // the cap and the height are 0.
    double capWidth = texture() ? texture()->width() / 2 : 0;
    const double columns[3] = {0, width_ - capWidth, width_};
    const double u[3] = {0, 0.5, 1};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            std::size_t i = std::size_t(row * 3 + column);
            vertices_.setPoint(i, columns[column], row * barHeight());
            vertices_.setTexCoords(i, u[column], row);
        }
    setVertexDataChanged();
}

} // namespace game

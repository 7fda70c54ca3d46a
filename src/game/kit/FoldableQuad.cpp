/*
 * Reshapes a quad by moving its two top corners whenever an edge height changes.
 */
#include "game/kit/FoldableQuad.h"

namespace game {

FoldableQuad::FoldableQuad(double width, double height, display::Rgb color)
    : Quad(width, height, color), leftHeight_(height), rightHeight_(height)
{
    FoldableQuad::setupVertices();
}

void FoldableQuad::setLeftHeight(double value)
{
    leftHeight_ = value;
    setupVertices();
}

void FoldableQuad::setRightHeight(double value)
{
    rightHeight_ = value;
    setupVertices();
}

void FoldableQuad::setupVertices()
{
    Quad::setupVertices();
    // The base call has just restored the full rectangle. With height 100 and leftHeight 30, the
    // top left corner drops to y 70.
    vertices_.setPoint(0, 0, quadHeight_ - leftHeight_);
    vertices_.setPoint(1, quadWidth_, quadHeight_ - rightHeight_);
    setVertexDataChanged();
}

} // namespace game

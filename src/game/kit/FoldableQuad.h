#pragma once

#include "platform/display/scene/Quad.h"

// A rectangle whose top corners can be lowered independently: leftHeight and
// rightHeight are the heights of its left and right edges, measured from the bottom
// (both start at the full height). The level folds its cover away with one as the
// cover's mask. Texture coordinates stay those of the full rectangle, so a texture is
// cut, not squeezed; hit tests follow the folded shape.

namespace game {

class FoldableQuad : public display::Quad {
public:
    FoldableQuad(double width, double height, display::Rgb color = display::Color::WHITE);

    double leftHeight() const { return leftHeight_; }
    void setLeftHeight(double value);
    double rightHeight() const { return rightHeight_; }
    void setRightHeight(double value);

protected:
    void setupVertices() override;

private:
    double leftHeight_;
    double rightHeight_;
};

} // namespace game

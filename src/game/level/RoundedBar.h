#pragma once

#include "platform/display/scene/Mesh.h"

// One end bar of the level's heads-up display: the "rounded-bar" texture stretched to
// a width, with the texture's right half unstretched at the right end (the rounded
// cap) and its left half stretched over the rest. Six vertices, two rows of three:
// x = 0, width - texture width / 2, width; u = 0, 0.5, 1. Its height is the texture's.
//
// setWidth sets the bar's own width (the vertices move, the scale stays), so a tween
// of the width widens the bar without stretching its cap.

namespace game {

class RoundedBar : public display::Mesh {
public:
    explicit RoundedBar(double width);

    double barWidth() const { return width_; }
    void setWidth(double value) override;
    double barHeight() const;

private:
    void setupVertices();

    double width_;
};

} // namespace game

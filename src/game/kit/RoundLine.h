#pragma once

#include "platform/display/scene/Mesh.h"

// A straight line from (0, 0) to (length, 0) with round caps, in one colour: a capsule
// of the line's thickness, drawn as one convex fan (it batches with its neighbours).
// A line of length 0 is a dot as wide as the line is thick.

namespace game {

class RoundLine : public display::Mesh {
public:
    RoundLine(double length, double thickness, display::Rgb color, double alpha = 1);

    double length() const { return length_; }
    void setLength(double length);
    double thickness() const { return thickness_; }

private:
    void build();

    double length_;
    double thickness_;
    display::Rgb color_;
    double alpha_;
};

} // namespace game

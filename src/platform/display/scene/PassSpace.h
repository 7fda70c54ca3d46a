#pragma once

#include "platform/display/geom/Point.h"
#include "platform/display/scene/RenderList.h"

#include <cstdint>
#include <vector>

// Where what a pass draws lands on its target: a vertex of the pass's plane, or of one
// of the frame's 3D spaces seen in the pass's perspective, in pixels of the pass's
// viewport from its top left corner. It is the renderer's projection, so the painter can
// tell which pixels a mesh covers without a GPU.

namespace display {

class PassSpace {
public:
    PassSpace(const RenderPass& pass, const std::vector<Matrix3D>& spaces);

    // false when the point lies at or behind the viewer (the GPU clips it away).
    bool toPixels(std::int32_t space, double x, double y, Point& out) const;
    double viewportWidth() const { return viewportWidth_; }
    double viewportHeight() const { return viewportHeight_; }

private:
    const std::vector<Matrix3D>& spaces_;
    double width_;
    double height_;
    double focalLength_;
    double scaleX_;
    double scaleY_;
    double viewportWidth_;
    double viewportHeight_;
};

} // namespace display

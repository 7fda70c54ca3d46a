/*
 * Converts points of a pass's plane or of a 3D space into viewport pixels; the constructor fixes
 * the scales, and the spaces are held by reference, so that vector must outlive the object.
 */
#include "platform/display/scene/PassSpace.h"

namespace display {

PassSpace::PassSpace(const RenderPass& pass, const std::vector<Matrix3D>& spaces)
    : spaces_(spaces), width_(pass.width > 0 ? pass.width : 1), height_(pass.height > 0 ? pass.height : 1),
      focalLength_(pass.focalLength), scaleX_(pass.viewport.width / width_), scaleY_(pass.viewport.height / height_),
      viewportWidth_(pass.viewport.width), viewportHeight_(pass.viewport.height)
{
}

bool PassSpace::toPixels(std::int32_t space, double x, double y, Point& out) const
{
    if (space < 0) {
        out = {x * scaleX_, y * scaleY_};
        return true;
    }
    double w = 1;
    Vector3 p = spaces_[std::size_t(space)].transformPoint({x, y, 0}, &w);
    // The perspective divides by the depth seen from the pass's centre (w = 1 + z / f).
    double depth = focalLength_ > 0 ? p.z / focalLength_ : 0;
    // With focal length 1000, width 100, w 1 and z 1000 the divisor is 2: x = 50 stays centred, x
    // = 0 moves to 25.
    double divisor = w + depth;
    if (divisor <= 1e-9)
        return false;
    out = {(p.x + depth * width_ / 2) / divisor * scaleX_, (p.y + depth * height_ / 2) / divisor * scaleY_};
    return true;
}

} // namespace display

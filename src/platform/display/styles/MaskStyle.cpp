/*
 * Lets mask meshes share a draw call only when their thresholds are exactly equal.
 */
#include "platform/display/styles/MaskStyle.h"

namespace display {

bool MaskStyle::canBatchWith(const MeshStyle& other) const
{
    auto* o = dynamic_cast<const MaskStyle*>(&other);
    return o && o->threshold_ == threshold_;
}

} // namespace display

#pragma once

#include "platform/display/scene/RenderList.h"

// How many pixels a frame fills: the area of every triangle its commands draw, clipped
// to its pass's viewport, summed over all passes (render targets included). A screen
// drawn once over is its width times its height; what is drawn twice counts twice.
// Mask geometry counts too: the GPU rasterises it as it does colour.
//
// Reads the meshes of DrawMesh commands: call it while the list is valid.

namespace display {

class PixelCoverage {
public:
    static double count(const RenderList& list);
};

} // namespace display

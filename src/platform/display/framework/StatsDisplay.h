#pragma once

#include "platform/display/scene/Container.h"
#include "platform/display/scene/Mesh.h"
#include "platform/display/scene/Quad.h"

#include <memory>
#include <string>

// The statistics overlay of the debug switch: frames per second, the last frame's draw
// calls, the process's resident memory and what the textures take on the GPU, in a
// small dark box, brought up to date twice a second. Its letters come from a pixel
// font of its own (one pixel of the font is one unit of the box's space; scale it to
// taste), so it shows before and without any font asset.
//
// The framework owns it while it is shown and advances it every frame.

namespace display {

class StatsDisplay : public Container {
public:
    static constexpr double UPDATE_INTERVAL = 0.5;  // seconds

    StatsDisplay();

    // passedSeconds since the last frame; drawCalls of the last rendered frame.
    void advance(double passedSeconds, int drawCalls);
    // The lines as they are shown now.
    const std::string& text() const { return text_; }

    // The resident memory of the process in bytes (0 where the system does not say).
    static std::size_t residentMemoryBytes();

private:
    void show(const std::string& text);

    std::shared_ptr<Quad> background_;
    std::shared_ptr<Mesh> letters_;
    std::string text_;
    double elapsed_ = 0;
    int frames_ = 0;
};

} // namespace display

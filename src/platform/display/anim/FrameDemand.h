#pragma once

#include <cstdint>

// Whether frames have to keep coming: whatever moves with frames says so each time it
// moves (the clocks say it for what they run), and whatever starts to move says so at
// once. The framework runs the frame loop while the count moves, stops it after a
// frame in which it did not, and starts it again when it moves between frames (a
// timer, a completion or an input started something). So an idle screen costs no
// frames and no wake-ups, and nothing that moves is frozen by it.
//
// Things that change only when the world does (a download, a tap) need not say
// anything: a change that shows asks for a frame by itself (the stage's redraw).
// Class-level and loop thread only.

namespace display {

class FrameDemand {
public:
    FrameDemand() = delete;

    // Something moved, or will move in the next frame.
    static void note() { ++count_; }
    // Moves with every note.
    static std::uint64_t count() { return count_; }

private:
    static inline std::uint64_t count_ = 0;
};

} // namespace display

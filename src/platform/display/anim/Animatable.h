#pragma once

// Anything an animation clock (Juggler) advances: tweens, delayed calls, other
// clocks, particle systems, the game's own views. Time is passed in, in seconds; the
// owner decides how much (a paused level passes none, a hurried one eight times as
// much).

namespace display {

class Animatable {
public:
    virtual ~Animatable() = default;
    virtual void advanceTime(double passedSeconds) = 0;
    // A finished animatable is dropped by its clock after the advance that finished it.
    virtual bool isFinished() const { return false; }
};

} // namespace display

#pragma once

#include "platform/display/anim/Animatable.h"

#include <functional>

// Calls a function once its clock has advanced by a delay; with a repeat count it calls
// again every delay (0: forever). Being on a clock, the delay stretches with pauses of
// that clock: the right timer for anything that belongs to a view's animation, where
// a platform timer would fire while the level is paused.

namespace display {

class DelayedCall : public Animatable {
public:
    DelayedCall(std::function<void()> fn, double delaySeconds, int repeatCount = 1);

    void advanceTime(double passedSeconds) override;
    bool isFinished() const override { return finished_; }

    double totalTime() const { return delay_; }
    double currentTime() const { return current_; }
    int repeatCount() const { return repeatCount_; }
    void setRepeatCount(int count) { repeatCount_ = count < 0 ? 0 : count; }
    // Stops it without calling.
    void cancel() { finished_ = true; }

private:
    std::function<void()> fn_;
    double delay_;
    double current_ = 0;
    int repeatCount_;
    bool finished_ = false;
};

} // namespace display

#pragma once

#include "platform/display/events/EventDispatcher.h"
#include "platform/display/scene/Quad.h"

// The level's clock as the player sees it: a white bar, BAR_HEIGHT points high and
// centred on the HUD's line, whose length is the share of the rest time in the total
// time, drawn from `left` within the span left..right (HUD points) and cut down to
// whole screen pixels.
//
// advanceTime runs the clock and raises the bubbling events "timeLow" (the rest time
// fell to timeLowTime) and "timeUp" (it reached 0), each at most once per crossing; a
// step from above timeLowTime straight to 0 raises only "timeUp". Setting the rest time
// directly moves the bar without any event (the rest-time count-down does that).
//
// Owned by the HUD; loop thread only.

namespace game {

class TimeBar : public display::Quad {
public:
    static constexpr const char* TIME_UP = "timeUp";
    static constexpr const char* TIME_LOW = "timeLow";
    static constexpr double BAR_HEIGHT = 4;

    TimeBar(double totalTime, double left, double right);

    // Seconds.
    double totalTime() const { return total_; }
    void setTotalTime(double value);
    double restTime() const { return rest_; }
    void setRestTime(double value);
    // Negative for none.
    double timeLowTime() const { return timeLowTime_; }
    void setTimeLowTime(double value) { timeLowTime_ = value; }

    void advanceTime(double passedSeconds);

    double left() const { return left_; }
    double right() const { return right_; }
    void setLeft(double value);
    void setRight(double value);
    // left + the drawn length.
    double currentBarRight() const { return left_ + length_; }

private:
    void redraw();

    double total_;
    double rest_;
    double timeLowTime_ = -1;
    double left_;
    double right_;
    double length_ = 0;
    display::ScopedListener onStage_;
};

} // namespace game

#pragma once

#include "platform/display/events/EventDispatcher.h"
#include "platform/display/scene/Quad.h"

// The level's clock as the player sees it: a white bar, BAR_HEIGHT points high and
// centred on the HUD's line, whose length is the share of the rest time in the total
// time, drawn from `left` within the span left..right (HUD points) and cut down to
// whole screen pixels. It shows the clock of the level's rules (LevelRules), which
// keep the time.
//
// Owned by the HUD; loop thread only.

namespace game {

class TimeBar : public display::Quad {
public:
    static constexpr double BAR_HEIGHT = 4;

    TimeBar(double totalTime, double left, double right);

    // Seconds.
    double totalTime() const { return total_; }
    void setTotalTime(double value);
    double restTime() const { return rest_; }
    void setRestTime(double value);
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
    double left_;
    double right_;
    double length_ = 0;
    display::ScopedListener onStage_;
};

} // namespace game

#pragma once

#include "platform/display/geom/Color.h"
#include "platform/display/scene/Container.h"

#include <memory>

namespace display {
class Image;
class TouchEvent;
}

// An on/off switch: a track ("switch-back", green when on, grey when off) with a knob
// ("switch-front") that the finger slides. How a touch settles the state:
//   shorter than 250 ms: moved less than 5 points, the state flips (a tap); otherwise
//                        the direction of the movement decides (a flick);
//   250 ms or longer:    the knob's position decides (a drag).
// The knob then slides to its end and the track takes the state's colour over 0.2 s on
// the framework's main clock, so a switch keeps moving while a dialog stands over it.
// A change by touch dispatches "change" (bubbling, data: the new state) and plays
// "toggle"; writing isOn moves the knob at once and tells nobody. A new switch is on.
//
// Times are the touches' own timestamps (the framework's clock). Loop thread only.

namespace game {

class ToggleSwitch : public display::Container {
public:
    static constexpr display::Rgb COLOR_ON = 0x4CD964;
    static constexpr display::Rgb COLOR_OFF = 0xE0E0E0;
    static constexpr double TAP_TIME_MS = 250;
    static constexpr double TAP_DISTANCE = 5;
    static constexpr double ANIM_TIME = 0.2;

    ToggleSwitch();

    bool isOn() const { return isOn_; }
    void setIsOn(bool isOn);

private:
    void onTouch(display::TouchEvent& event);
    double knobRange() const;
    void settle(bool isOn);

    std::shared_ptr<display::Image> track_;
    std::shared_ptr<display::Image> knob_;
    bool isOn_ = true;
    bool stateAtTouchStart_ = true;
    double touchStartX_ = 0;
    double touchStartMs_ = 0;
};

} // namespace game

#pragma once

#include "platform/display/events/Event.h"
#include "platform/display/geom/Point.h"

// "mouseWheel": a turn of the mouse wheel (or a two-finger scroll on a touchpad),
// dispatched bubbling on the object under the pointer (the stage where there is
// none). The deltas are in notches of a wheel: positive y turns away from the user
// (scrolls up, zooms in), positive x to the right; touchpads give fractions. The
// pointer's position is in stage points, so a listener can zoom about it.
//
// A mouse has one pointer: this is how a desktop gives what a phone does with two
// fingers. Lives only during dispatch, like every event.

namespace display {

class DisplayObject;

class WheelEvent : public Event {
public:
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";

    WheelEvent(double stageX, double stageY, double deltaX, double deltaY)
        : Event(MOUSE_WHEEL, Bubbles::Yes), stageX_(stageX), stageY_(stageY), deltaX_(deltaX), deltaY_(deltaY)
    {
    }

    double stageX() const { return stageX_; }
    double stageY() const { return stageY_; }
    double deltaX() const { return deltaX_; }
    double deltaY() const { return deltaY_; }
    // The pointer in the space of an object (nullptr: the stage's).
    Point location(const DisplayObject* space) const;

private:
    double stageX_;
    double stageY_;
    double deltaX_;
    double deltaY_;
};

} // namespace display

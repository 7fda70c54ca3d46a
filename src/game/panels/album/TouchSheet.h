#pragma once

#include "platform/display/events/EventDispatcher.h"
#include "platform/display/scene/Container.h"

#include <memory>

namespace display {
class DelayedCall;
class Juggler;
class TouchEvent;
class WheelEvent;
}

// A sheet that two fingers move, turn and scale, as a photo on a table: what the image
// viewer puts its picture on. The pivot follows the fingers' midpoint, so the point
// between them stays under them; the turn is the change of the line through them, the
// scale the change of their distance.
//
// "interactionStart" bubbles when a second finger comes down and "interactionEnd" when
// fewer than two are left, so the viewer can stop paging while the picture is handled
// and decide at the end whether it springs back or closes.
//
// A mouse has one pointer: the wheel zooms about the pointer instead, as a pinch would.
// The first turn of the wheel starts an interaction and the wheel's rest
// (WHEEL_REST_TIME without a turn, on the clock given) ends it, so the same rules
// follow a wheel as a pinch.
//
// The clock is the owner's (the viewer's); it must outlive the sheet. Loop thread only.

namespace game {

class TouchSheet : public display::Container {
public:
    static constexpr const char* INTERACTION_START = "interactionStart";
    static constexpr const char* INTERACTION_END = "interactionEnd";
    // Scale per notch of the wheel, and the pause that counts as the wheel's rest.
    static constexpr double WHEEL_ZOOM = 1.1;
    static constexpr double WHEEL_REST_TIME = 0.3;

    explicit TouchSheet(display::Juggler& clock);
    ~TouchSheet() override;

    bool translationAllowed() const { return translationAllowed_; }
    void setTranslationAllowed(bool allowed) { translationAllowed_ = allowed; }
    bool rotationAllowed() const { return rotationAllowed_; }
    void setRotationAllowed(bool allowed) { rotationAllowed_ = allowed; }
    bool scalingAllowed() const { return scalingAllowed_; }
    void setScalingAllowed(bool allowed) { scalingAllowed_ = allowed; }

    // Fingers down on the sheet at its last touch event (the wheel counts as two).
    int numActiveTouches() const { return numActiveTouches_; }

    // Pivot, position and rotation 0, scale 1; an interaction on its way is forgotten.
    void reset();

    void dispose() override;

private:
    void onTouch(display::TouchEvent& event);
    void onWheel(display::WheelEvent& event);
    void setActiveTouches(int count);
    void endWheel();
    void cancelWheelRest();

    display::Juggler& clock_;
    bool translationAllowed_ = true;
    bool rotationAllowed_ = true;
    bool scalingAllowed_ = true;
    int numActiveTouches_ = 0;
    bool wheelTurning_ = false;
    std::shared_ptr<display::DelayedCall> wheelRest_;
};

} // namespace game

#pragma once

#include "platform/display/events/EventDispatcher.h"
#include "platform/display/geom/Point.h"
#include "platform/display/geom/Rectangle.h"

#include <functional>

namespace display {
class DisplayObject;
class TouchEvent;
}

// The one press-and-release rule of every tappable thing in the game. A touch that
// begins on the target presses it; the button stays pressed while the finger is within
// MAX_DRAG_DIST points of the target's bounds (as they were when the touch began),
// releases when the finger leaves that area and presses again when it comes back; a
// touch that ends while pressed fires "triggered" (bubbling) on the target, unless the
// platform cancelled it.
//
// The hit area is the target's own bounds widened symmetrically to at least
// MIN_TAPPABLE_SIZE on each side, so small buttons stay easy to hit.
//
// Writing isDown = false from outside (the pause board does it when a swipe starts)
// ends the press in progress: nothing fires when that finger lifts, and moving back
// in does not press again.
//
// Owned by its target (a member of the button); listens to the target's touches for
// as long as it lives. Loop thread only.

namespace game {

class ButtonBehavior {
public:
    static constexpr double MAX_DRAG_DIST = 50;

    explicit ButtonBehavior(display::DisplayObject& target, std::function<void(bool isDown)> onStateChange = {});
    ButtonBehavior(const ButtonBehavior&) = delete;
    ButtonBehavior& operator=(const ButtonBehavior&) = delete;

    // The target when the point (in the target's space) lies in the widened hit area.
    // The button checks visibility, touchability and its mask first.
    display::DisplayObject* hitTest(const display::Point& localPoint) const;

    bool isDown() const { return isDown_; }
    void setIsDown(bool isDown);
    const std::function<void(bool)>& onStateChange() const { return onStateChange_; }
    void setOnStateChange(std::function<void(bool)> onStateChange) { onStateChange_ = std::move(onStateChange); }

private:
    void onTouch(display::TouchEvent& event);
    void changeState(bool isDown);

    display::DisplayObject& target_;
    std::function<void(bool)> onStateChange_;
    display::Rectangle triggerBounds_;
    bool isDown_ = false;
    int pressingTouch_ = -1;  // the finger of the press in progress
    display::ScopedListener touchListener_;
};

} // namespace game

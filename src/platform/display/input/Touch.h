#pragma once

#include "platform/display/geom/Point.h"

#include <memory>

// One finger (or the mouse) on the screen: where it is now and was at the last event,
// in stage points, its phase, and the object it began on (its target), which keeps
// getting its events wherever the finger goes.
//
//   Began       the finger went down
//   Moved       it moved since the last event
//   Stationary  it is down but did not move (another finger did)
//   Ended       it was lifted, or cancelled (cancelled() tells)
//   Hover       the mouse moves with no button down (desktop only)
//
// A cancelled touch ends without a tap: the platform or a scrolling control took the
// gesture, or the app was deactivated. Touch objects are shared with the events that carry them and live until
// the touch ends.

namespace display {

class DisplayObject;

enum class TouchPhase { Began, Moved, Stationary, Ended, Hover };

class Touch {
public:
    explicit Touch(int id) : id_(id) {}

    int id() const { return id_; }
    TouchPhase phase() const { return phase_; }
    bool cancelled() const { return cancelled_; }
    double globalX() const { return globalX_; }
    double globalY() const { return globalY_; }
    double previousGlobalX() const { return previousGlobalX_; }
    double previousGlobalY() const { return previousGlobalY_; }
    // Seconds on the framework's clock when the touch last changed.
    double timestamp() const { return timestamp_; }
    // Began-to-begin taps at nearly the same place within a short time.
    int tapCount() const { return tapCount_; }

    // The target, while it exists.
    DisplayObject* target() const { return target_.lock().get(); }
    std::shared_ptr<DisplayObject> targetPtr() const { return target_.lock(); }

    // Position in the space of an object (nullptr: the stage's).
    Point location(const DisplayObject* space) const;
    Point previousLocation(const DisplayObject* space) const;
    // The last movement, in the space of an object.
    Point movement(const DisplayObject* space) const;
    // Whether the target is object or lies below it.
    bool isTouching(const DisplayObject* object) const;

    // A control took the touch for a gesture (a list that scrolls): the touch goes on
    // as before, but ends cancelled, so nothing below the finger takes it for a tap.
    void claimForGesture() { cancelled_ = true; }

private:
    friend class TouchProcessor;
    int id_;
    TouchPhase phase_ = TouchPhase::Began;
    bool cancelled_ = false;
    double globalX_ = 0, globalY_ = 0, previousGlobalX_ = 0, previousGlobalY_ = 0;
    double timestamp_ = 0;
    int tapCount_ = 0;
    std::weak_ptr<DisplayObject> target_;
};

} // namespace display

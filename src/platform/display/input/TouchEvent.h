#pragma once

#include "platform/display/events/Event.h"
#include "platform/display/input/Touch.h"

#include <memory>
#include <vector>

// The bubbling "touch" event: every touch that is down (or hovering) at the moment,
// dispatched once to each object whose subtree holds a target of a touch that changed.
// A listener picks the touches that concern it with getTouch / getTouches (touches
// whose target is the given object or lies below it).
//
// An object that a hovering mouse just left gets one event without any touch of its
// own, so it can drop its hover look; a button that gets an event with no touch of its
// own releases.

namespace display {

class TouchEvent : public Event {
public:
    TouchEvent(const std::vector<std::shared_ptr<Touch>>& touches, double timestamp, bool shiftKey, bool ctrlKey)
        : Event(Event::TOUCH, Bubbles::Yes), touches_(touches), timestamp_(timestamp), shiftKey_(shiftKey), ctrlKey_(ctrlKey)
    {
    }

    const std::vector<std::shared_ptr<Touch>>& touches() const { return touches_; }
    double timestamp() const { return timestamp_; }
    bool shiftKey() const { return shiftKey_; }
    bool ctrlKey() const { return ctrlKey_; }

    // The first touch of target (or below it), optionally in a phase; nullptr if none.
    Touch* getTouch(const DisplayObject* target) const;
    Touch* getTouch(const DisplayObject* target, TouchPhase phase) const;
    std::vector<Touch*> getTouches(const DisplayObject* target) const;
    std::vector<Touch*> getTouches(const DisplayObject* target, TouchPhase phase) const;
    // Whether any touch of the event targets the object or lies below it.
    bool interactsWith(const DisplayObject* target) const { return getTouch(target) != nullptr; }

private:
    const std::vector<std::shared_ptr<Touch>>& touches_;
    double timestamp_;
    bool shiftKey_;
    bool ctrlKey_;
};

} // namespace display

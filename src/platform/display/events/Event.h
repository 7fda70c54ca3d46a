#pragma once

#include "platform/display/events/EventData.h"

#include <string>

// An event: a type given as a text, whether it bubbles, and one value of data.
//
// Bubbling events travel from their target up through its parents to the stage; each
// object's listeners see it with currentTarget set to that object. stopPropagation lets
// the current object's remaining listeners run but goes no higher;
// stopImmediatePropagation also skips them. preventDefault asks the platform not to do
// what it would otherwise do (the back key's "leave the app").
//
// Events are made on the stack by the sender and live only during dispatch: a
// listener must not keep a pointer to one, nor to its targets.

namespace display {

class EventDispatcher;

// Whether an event goes on from its target up through the target's parents.
enum class Bubbles : bool { No, Yes };

class Event {
public:
    // Types the framework itself dispatches.
    static constexpr const char* ADDED = "added";                        // to a parent, on the child
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";        // to every object of a subtree
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* ENTER_FRAME = "enterFrame";             // data: passed seconds
    static constexpr const char* TOUCH = "touch";
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";
    static constexpr const char* TEXT_INPUT = "textInput";               // on the stage; data: the text
    static constexpr const char* RESIZE = "resize";                      // on the stage
    static constexpr const char* ROOT_CREATED = "rootCreated";           // on the framework
    static constexpr const char* TEXTURES_RESTORED = "texturesRestored";
    static constexpr const char* COMPLETE = "complete";
    // Types the game's views use.
    static constexpr const char* TRIGGERED = "triggered";
    static constexpr const char* CHANGE = "change";

    explicit Event(std::string type, Bubbles bubbles = Bubbles::No, EventData data = {})
        : type_(std::move(type)), data_(std::move(data)), bubbles_(bubbles == Bubbles::Yes)
    {
    }
    virtual ~Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    const EventData& data() const { return data_; }

    // The object the event was dispatched on, and the one whose listeners run now.
    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }

    void stopPropagation() { stopsPropagation_ = true; }
    void stopImmediatePropagation() { stopsPropagation_ = stopsImmediatePropagation_ = true; }
    bool isPropagationStopped() const { return stopsPropagation_; }
    bool isImmediatePropagationStopped() const { return stopsImmediatePropagation_; }

    void preventDefault() { defaultPrevented_ = true; }
    bool isDefaultPrevented() const { return defaultPrevented_; }

private:
    friend class EventDispatcher;

    std::string type_;
    EventData data_;
    bool bubbles_;
    bool stopsPropagation_ = false;
    bool stopsImmediatePropagation_ = false;
    bool defaultPrevented_ = false;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
};

} // namespace display

#pragma once

#include "platform/display/events/Event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

// Anything that raises events: every display object, and the game's model objects
// ("changedNumRings" from the album statistics).
//
// Listeners are called in order of priority (higher first), then in the order they
// were added. A listener added while its event type is being dispatched on this object
// is first called for the next event; one removed meanwhile is not called again.
//
// Ownership: a dispatcher holds its listeners' functions, never their owners. A
// listener that captures `this` must not outlive that object: keep the handle that
// addEventListener returns in a ScopedListener member (it removes the listener when
// the owner goes), or guard the function with platform::Lifetime. A handle whose
// dispatcher is gone does nothing, so the two may die in either order.
//
// Loop thread only.

namespace display {

using EventListener = std::function<void(Event&)>;

namespace detail {
struct ListenerTable;
}

// Names one registration. Copyable; removing twice, or after the dispatcher is gone,
// does nothing.
class ListenerHandle {
public:
    ListenerHandle() = default;
    void remove();
    bool isActive() const;

private:
    friend class EventDispatcher;
    ListenerHandle(std::weak_ptr<detail::ListenerTable> table, std::uint64_t id) : table_(std::move(table)), id_(id) {}
    std::weak_ptr<detail::ListenerTable> table_;
    std::uint64_t id_ = 0;
};

// Removes its listener when it goes. Move-only.
class ScopedListener {
public:
    ScopedListener() = default;
    ScopedListener(ListenerHandle handle) : handle_(std::move(handle)) {}
    ~ScopedListener() { handle_.remove(); }
    ScopedListener(ScopedListener&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    ScopedListener& operator=(ScopedListener&& other) noexcept;
    ScopedListener(const ScopedListener&) = delete;
    ScopedListener& operator=(const ScopedListener&) = delete;

    void reset() { handle_.remove(); handle_ = {}; }
    bool isActive() const { return handle_.isActive(); }

private:
    ListenerHandle handle_;
};

// Any number of registrations that end together: the usual member of a view that
// listens to several other objects.
class ListenerGroup {
public:
    ListenerGroup& operator+=(ListenerHandle handle)
    {
        listeners_.emplace_back(std::move(handle));
        return *this;
    }
    void clear() { listeners_.clear(); }
    bool isEmpty() const { return listeners_.empty(); }

private:
    std::vector<ScopedListener> listeners_;
};

class EventDispatcher {
public:
    EventDispatcher() = default;
    virtual ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    ListenerHandle addEventListener(std::string_view type, EventListener listener, int priority = 0);
    void removeEventListener(ListenerHandle& handle) { handle.remove(); }
    void removeEventListeners(std::string_view type);
    void removeEventListeners();
    bool hasEventListener(std::string_view type) const;

    // Display objects bubble events that ask for it; other dispatchers have no parents.
    virtual void dispatchEvent(Event& event);
    void dispatchEventWith(std::string type, Bubbles bubbles = Bubbles::No, EventData data = {});

protected:
    // Calls this object's listeners for the event with currentTarget = this; returns
    // whether propagation was stopped.
    bool invokeListeners(Event& event);
    static void setTarget(Event& event, EventDispatcher* target) { event.target_ = target; }

private:
    std::shared_ptr<detail::ListenerTable> listeners_;
};

} // namespace display

/*
 * Holds one process-wide activation flag and a map of listeners, and calls them in order of
 * registration when the flag flips.
 */
#include "platform/runtime/AppLifecycle.h"

#include <map>
#include <vector>

namespace platform {

namespace {
struct LifecycleState {
    bool active = true;
    ListenerId nextId = 1;
    std::map<ListenerId, AppLifecycle::Listener> listeners;
};
LifecycleState& state()
{
    static LifecycleState s;
    return s;
}

void notify(bool active)
{
    auto& s = state();
    if (s.active == active)
        return;
    // Set before the calls, so a listener asking isActive gets the new state.
    s.active = active;
    // Listeners may add or remove others while being called: the loop walks a copy of the ids and
    // looks each one up again.
    std::vector<ListenerId> ids;
    for (auto& entry : s.listeners)
        ids.push_back(entry.first);
    for (ListenerId id : ids) {
        auto it = s.listeners.find(id);
        if (it == s.listeners.end())
            continue;
        // A copy, so a listener can remove itself while its function runs.
        auto fn = active ? it->second.onActivate : it->second.onDeactivate;
        if (fn)
            fn();
    }
}
} // namespace

ListenerId AppLifecycle::addListener(Listener listener)
{
    auto& s = state();
    ListenerId id = s.nextId++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void AppLifecycle::removeListener(ListenerId id)
{
    state().listeners.erase(id);
}

bool AppLifecycle::isActive()
{
    return state().active;
}

void AppLifecycle::notifyActivated()
{
    notify(true);
}

void AppLifecycle::notifyDeactivated()
{
    notify(false);
}

void AppLifecycle::reset()
{
    auto& s = state();
    s.active = true;
    s.listeners.clear();
}

} // namespace platform

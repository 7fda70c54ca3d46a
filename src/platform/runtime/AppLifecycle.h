#pragma once

#include "platform/runtime/RunLoop.h"

#include <functional>

// The application's activation state: on a phone the app goes to the background and
// comes back; on a desktop, quitting runs the deactivation path so that what is saved
// on deactivation is never lost. The window back end reports the changes; the analytics
// client, the leaderboards and the game listen.
//
// Loop thread only. Listeners are removed by id; an owner removes its listener when it
// goes (or guards it with a Lifetime), so a registration never keeps its owner alive.

namespace platform {

class AppLifecycle {
public:
    struct Listener {
        std::function<void()> onActivate;
        std::function<void()> onDeactivate;
    };

    static ListenerId addListener(Listener listener);
    static void removeListener(ListenerId id);

    static bool isActive();
    // Each notification reaches the listeners only when the state really changes.
    static void notifyActivated();
    static void notifyDeactivated();

    // Active, no listeners.
    static void reset();
};

} // namespace platform

#pragma once

#include "platform/runtime/RunLoop.h"

#include <functional>
#include <memory>
#include <string>

// The watchdog of one game-service request. Made when the request is sent, it starts a
// timer on the loop clock; if the platform has not answered when it fires, `cleanup`
// runs (the request stops listening, so a late answer is ignored), then `onError` gets
// name + " timed out". An answer in time calls abort().
//
// The guard runs until it fires or is aborted, also when nobody holds it any more: a
// request that is never answered must still fail. Copies share one guard.
// Loop thread only.

namespace game {

class TimeoutGuard {
public:
    static constexpr double DEFAULT_SECONDS = 10;

    TimeoutGuard(std::string name, std::function<void()> cleanup, std::function<void(const std::string&)> onError,
                 double seconds = DEFAULT_SECONDS);

    void abort();
    bool isActive() const;

private:
    struct State {
        std::string name;
        std::function<void()> cleanup;
        std::function<void(const std::string&)> onError;
        platform::TimerId timer = 0;
        bool active = true;
    };
    static void fire(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state_;
};

} // namespace game

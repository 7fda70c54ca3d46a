#pragma once

#include "platform/runtime/Lifetime.h"

#include <deque>
#include <functional>

// Runs the game-service operations one at a time, in the order they were asked for. A
// command is a function that gets a ready callback and must call it exactly once, on
// every path, when its work is done; only then does the next command start, 1 ms later
// from a timer, never within the caller's own call. So each operation's completion
// callbacks run before the next operation begins.
//
// Owned by the game services bridge; commands still waiting when the queue goes are
// dropped. Loop thread only.

namespace game {

class ServiceQueue {
public:
    using Ready = std::function<void()>;
    using Command = std::function<void(Ready ready)>;

    static constexpr double START_DELAY_MS = 1;

    void enqueue(Command command);

    bool isBusy() const { return busy_; }
    std::size_t numWaiting() const { return commands_.size(); }

private:
    void startNext();

    std::deque<Command> commands_;
    bool busy_ = false;
    platform::Lifetime lifetime_;
};

} // namespace game

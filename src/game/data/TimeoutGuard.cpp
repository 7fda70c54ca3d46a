/*
 * Runs a one-shot timeout whose state is shared by the guard, its copies and the timer, so fire
 * and abort exclude each other through one active flag.
 */
#include "game/data/TimeoutGuard.h"

namespace game {

TimeoutGuard::TimeoutGuard(std::string name, std::function<void()> cleanup, std::function<void(const std::string&)> onError,
                           double seconds)
    : state_(std::make_shared<State>())
{
    state_->name = std::move(name);
    state_->cleanup = std::move(cleanup);
    state_->onError = std::move(onError);
    // The timer holds the state: it lives until it fires or is cancelled.
    state_->timer = platform::RunLoop::main().setTimeout(seconds * 1000, [state = state_] { fire(state); });
}

void TimeoutGuard::fire(const std::shared_ptr<State>& state)
{
    if (!state->active)
        return;
    // Cleared before the callbacks, so an abort from inside them does nothing.
    state->active = false;
    auto cleanup = std::move(state->cleanup);
    auto onError = std::move(state->onError);
    if (cleanup)
        cleanup();
    if (onError)
        onError(state->name + " timed out");
}

void TimeoutGuard::abort()
{
    if (!state_->active)
        return;
    state_->active = false;
    // Dropping the callbacks frees what they captured now, even while copies of the guard still
    // hold the state.
    state_->cleanup = nullptr;
    state_->onError = nullptr;
    platform::RunLoop::main().cancelTimer(state_->timer);
}

bool TimeoutGuard::isActive() const
{
    return state_->active;
}

} // namespace game

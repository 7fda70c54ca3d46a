#pragma once

#include "platform/runtime/RunLoop.h"

#include <memory>

// Where the video driver has no event wait (SDL's offscreen driver), the run loop sleeps
// in poll() on a pipe of its own: a completion posted by a worker writes to it, and so
// does SIGINT or SIGTERM, whose handler takes over from SDL's while the waiter lives.
// SDL's handler only marks a quit for its next pump, which a sleeping loop would not
// reach until its next timer; here the pump asks takeQuitSignal() each turn and turns a
// signal into SDL's quit event, so quitting goes the way it always does.
//
// One waiter at a time: install() gives none while another lives, or where SDL left
// the signals alone (SIG_IGN inherited, say by a background job, or SDL told to keep
// out), so that a signal still does what it did before.

namespace display::sdl {

class SignalPipeWaiter : public platform::RunLoop::Waiter {
public:
    static std::shared_ptr<SignalPipeWaiter> install();
    ~SignalPipeWaiter() override;
    SignalPipeWaiter(const SignalPipeWaiter&) = delete;
    SignalPipeWaiter& operator=(const SignalPipeWaiter&) = delete;

    void wait(double ms) override;
    void wake() override;
    // Whether SIGINT or SIGTERM came since the last ask.
    bool takeQuitSignal();

private:
    struct Handlers;
    explicit SignalPipeWaiter(std::unique_ptr<Handlers> previous);

    std::unique_ptr<Handlers> previous_;
};

} // namespace display::sdl

#pragma once

#include "platform/runtime/WallClock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

// The program's one thread of control. Frames, touches, timers and the completions of
// file, network and service operations all run here, one after another.
//
// Two time modes:
//  - Real: the loop clock follows the steady clock; the loop sleeps until the next
//    timer or frame is due, or until a worker posts a completion (or, with a waiter,
//    an outside event arrives).
//  - Virtual: the loop clock jumps straight to the next timer or frame (frames advance
//    a fixed step), as fast as the machine can go. While I/O is in flight (see
//    beginIo) the clock does not move: the loop waits, in real time, for the
//    completion. So a 10-second watchdog or a 60-second flush is tested in
//    milliseconds and a slow disk or server changes nothing but the wall time.
//
// Threading: post() and IoToken may be used from any thread; everything else belongs
// to the loop thread.

namespace platform {

using TimerId = std::uint64_t;
using ListenerId = std::uint64_t;

enum class TimeMode { Real, Virtual };

struct RunLoopOptions {
    TimeMode timeMode = TimeMode::Real;
    double frameRate = 60;  // frames per second; the virtual step is 1 / frameRate
};

class RunLoop {
public:
    using Options = RunLoopOptions;

    // Held while an operation's completion is still to come. The last copy to go
    // (normally inside the posted completion, after it ran) ends the operation.
    // A worker posts its completion through the token: that stays safe when the loop
    // that issued it is gone (the completion is then dropped), where a RunLoop&
    // captured by the worker would dangle.
    class IoToken {
    public:
        IoToken() = default;
        bool isActive() const { return state_ != nullptr; }
        // Thread-safe. Like RunLoop::post on the issuing loop; a no-op for an empty
        // token or after that loop was destroyed.
        void post(std::function<void()> fn) const;

    private:
        friend class RunLoop;
        struct State;
        explicit IoToken(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
    };

    explicit RunLoop(Options options = {});
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The loop of the program. resetMain gives tests a fresh one.
    static RunLoop& main();
    static void resetMain(Options options = {});

    TimeMode timeMode() const { return options_.timeMode; }
    double frameRate() const { return options_.frameRate; }
    void setFrameRate(double framesPerSecond);

    // Loop clock: milliseconds since the loop was made. Timers and frames follow it.
    double nowMs() const { return nowMs_; }

    // Wall clock: ms since 1970 UTC. In virtual time it starts at the real time of the
    // loop's creation and moves with the loop clock, unless a clock was set.
    double wallNowMs() const;
    void setWallClock(std::shared_ptr<WallClock> clock);

    // Timers run on the loop clock, never inside the call that sets them. Timers due at
    // the same moment run in the order they were set. Cancelling an unknown or finished
    // timer does nothing.
    TimerId setTimeout(double delayMs, std::function<void()> fn);
    TimerId setInterval(double intervalMs, std::function<void()> fn);
    void cancelTimer(TimerId id);
    bool isTimerActive(TimerId id) const;

    // Thread-safe. fn runs on the loop thread in a later turn, after what was posted
    // before it.
    void post(std::function<void()> fn);

    // Marks an operation as in flight until every copy of the token is gone.
    IoToken beginIo();
    int pendingIoCount() const { return inbox_->pendingIo.load(); }

    // Frame ticks with the passed time in seconds. Frames run while a listener wants
    // them: one without wantsFrame always does, one with it while it answers true. The
    // loop asks before it sleeps and after the timers of a turn ran. When the frames
    // start again after standing, the first comes one frame interval later and reports
    // that interval: nothing that moves with frames moved meanwhile.
    ListenerId addFrameListener(std::function<void(double passedSeconds)> fn, std::function<bool()> wantsFrame = {});
    void removeFrameListener(ListenerId id);

    // Called once per turn before timers and frames: input back ends poll their events
    // here. In real time the loop then waits at most one frame interval, unless a waiter
    // hears their events.
    ListenerId addPoller(std::function<void()> fn);
    void removePoller(ListenerId id);

    // Where the loop sleeps in real time when its pollers' events come from outside (a
    // window system): wait returns when ms (possibly infinite) have passed, when an
    // outside event arrived or when wake() was called. The loop calls wake(), from any
    // thread, for every completion posted. None (the default): the loop sleeps on its
    // own and, with pollers, wakes every frame interval to let them poll.
    class Waiter {
    public:
        virtual ~Waiter() = default;
        virtual void wait(double ms) = 0;
        virtual void wake() = 0;

    protected:
        // ms as a system wait takes it: -1 for ever, else whole milliseconds rounded up.
        static int timeoutMs(double ms);
    };
    void setWaiter(std::shared_ptr<Waiter> waiter);

    // What the loop did since it was made: how often it woke (turns), and the frames,
    // timers and posted completions it ran. An idle program shows as turns that each ran
    // a timer or a completion, and no frames.
    struct Statistics {
        long turns = 0;
        long frames = 0;
        long timers = 0;
        long posts = 0;
    };
    const Statistics& statistics() const { return statistics_; }

    // The event boundary: with a handler set, an exception that escapes a timer, a
    // posted completion, a poller or a frame listener goes to the handler and the loop
    // carries on with the next callback. Without one (the default, and in tests) it
    // propagates to whoever runs the loop.
    using ErrorHandler = std::function<void(const std::exception& error)>;
    void setUncaughtErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }

    // Runs turns until stop() is called.
    void run();
    void stop() { stopRequested_ = true; }
    bool isStopping() const { return stopRequested_; }

    // One turn: completions, pollers, then everything due up to the next moment
    // (virtual time jumps there, real time sleeps until it, at most maxWaitMs).
    void runOnce(double maxWaitMs = 1e9);
    // Runs turns until the loop clock has advanced by ms.
    void runFor(double ms);
    // Runs turns until pred() holds or the loop clock has advanced by timeoutMs;
    // returns whether pred() held.
    bool runUntil(const std::function<bool()>& pred, double timeoutMs);

private:
    struct Timer {
        double dueMs;
        double intervalMs;  // 0 for one-shot
        std::function<void()> fn;
    };
    using TimerKey = std::pair<double, TimerId>;  // due time, then creation order

    template <typename F>
    void invoke(F& fn);
    template <typename Map, typename... Args>
    void callEach(const Map& listeners, Args... args);
    struct FrameListener {
        std::function<void(double)> fn;
        std::function<bool()> wantsFrame;
        void operator()(double passedSeconds) const { fn(passedSeconds); }
    };

    bool deliverPosted();
    void runDueTimers(double untilMs);
    double nextTimerDueMs() const;
    double nextFrameDueMs() const;
    // Asks the frame listeners whether frames run on; restarts the frame clock when
    // they start again.
    void updateFrameDemand();
    void emitFrame();
    bool hasWaiter() const;
    void waitRealMs(double ms);
    double steadyMs() const;

    Options options_;
    double nowMs_ = 0;
    double steadyOriginMs_;
    double wallOriginMs_;
    std::shared_ptr<WallClock> wallClock_;

    TimerId nextTimerId_ = 1;
    std::map<TimerId, TimerKey> timerKeys_;
    std::map<TimerKey, Timer> timers_;

    ListenerId nextListenerId_ = 1;
    std::map<ListenerId, FrameListener> frameListeners_;
    std::map<ListenerId, std::function<void()>> pollers_;
    double lastFrameMs_ = 0;
    bool framesRunning_ = false;

    // Shared with I/O tokens and workers, so a token that outlives the loop is harmless.
    struct Inbox {
        std::mutex mutex;
        std::condition_variable signal;
        std::vector<std::function<void()>> posted;
        std::atomic<int> pendingIo{0};
        bool closed = false;  // the loop is gone: posts are dropped
        std::shared_ptr<Waiter> waiter;
        void push(std::function<void()> fn);
    };
    std::shared_ptr<Inbox> inbox_;
    Statistics statistics_;
    bool stopRequested_ = false;
    ErrorHandler errorHandler_;
};

} // namespace platform

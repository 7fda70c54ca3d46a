/*
 * Exercises the run loop's timers, frames, posted work, pollers and error handling. Most tests use
 * virtual time, where the clock jumps to whatever is due next, so hours pass in moments. Work on
 * other threads is announced with a token; while one is held the virtual clock stands still, and
 * the result comes back as a closure posted to the loop. A few tests use real time to check that
 * the loop sleeps and wakes properly.
 */
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

using platform::RunLoop;
using platform::TimeMode;

namespace {
RunLoop::Options virtualTime(double fps = 60)
{
    return {TimeMode::Virtual, fps};
}
} // namespace

TEST(RunLoop, TimersRunInDueOrderThenCreationOrder)
{
    RunLoop loop(virtualTime());
    std::string order;
    // Created first but due last, so an order by creation alone would give "cab".
    loop.setTimeout(20, [&] { order += "c"; });
    loop.setTimeout(10, [&] { order += "a"; });
    loop.setTimeout(10, [&] { order += "b"; });
    loop.runFor(30);
    EXPECT_EQ(order, "abc");
}

TEST(RunLoop, TimerNeverRunsInsideTheCallThatSetsIt)
{
    RunLoop loop(virtualTime());
    bool ran = false;
    // Even a delay of zero waits for the next turn, so the caller can finish its own work before
    // the callback runs.
    loop.setTimeout(0, [&] { ran = true; });
    EXPECT_FALSE(ran);
    loop.runOnce();
    EXPECT_TRUE(ran);
}

TEST(RunLoop, IntervalRepeatsOnTheLoopClockAndCanCancelItself)
{
    RunLoop loop(virtualTime());
    std::vector<double> times;
    // The callback needs the id that setInterval returns, so the variable is declared first and
    // captured by reference.
    platform::TimerId id = 0;
    id = loop.setInterval(60000, [&] {
        times.push_back(loop.nowMs());
        if (times.size() == 3)
            loop.cancelTimer(id);
    });
    // Ten minutes leave room for ten calls; the cancellation inside the third one must prevent the
    // rest.
    loop.runFor(10 * 60000);
    EXPECT_EQ(times, (std::vector<double>{60000, 120000, 180000}));
    EXPECT_FALSE(loop.isTimerActive(id));
}

TEST(RunLoop, CancelledTimerDoesNotRun)
{
    RunLoop loop(virtualTime());
    bool ran = false;
    auto id = loop.setTimeout(5, [&] { ran = true; });
    loop.cancelTimer(id);
    loop.cancelTimer(id);  // twice is harmless
    loop.runFor(10);
    EXPECT_FALSE(ran);
}

TEST(RunLoop, VirtualTimeJumpsWithoutWaiting)
{
    RunLoop loop(virtualTime());
    bool fired = false;
    loop.setTimeout(3600 * 1000.0, [&] { fired = true; });
    auto start = std::chrono::steady_clock::now();
    loop.runFor(3600 * 1000.0 + 1);
    EXPECT_TRUE(fired);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(RunLoop, PostFromAWorkerRunsOnTheLoopThread)
{
    RunLoop loop(virtualTime());
    std::thread::id ranOn;
    // Taken before the thread starts, so the count of pending I/O is already above zero when
    // runUntil first looks at it.
    auto token = loop.beginIo();
    std::thread worker([&loop, token = std::move(token)]() mutable {
        // The posted closure carries a copy of the token, and the worker then lets go of its own.
        // The count therefore reaches zero only after the loop has dealt with the closure.
        loop.post([token] {});
        token = {};
    });
    loop.post([&] { ranOn = std::this_thread::get_id(); });
    loop.runUntil([&] { return loop.pendingIoCount() == 0; }, 1000);
    worker.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(RunLoop, VirtualClockStandsStillWhileIoIsInFlight)
{
    RunLoop loop(virtualTime());
    bool timeoutFired = false;
    bool completed = false;
    loop.setTimeout(100, [&] { timeoutFired = true; });

    auto token = loop.beginIo();
    std::thread worker([&loop, &completed, token = std::move(token)]() mutable {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a slow disk
        // Queueing the closure with its token before releasing the worker's own leaves no gap in
        // which the clock could jump to the 100 ms timer ahead of the completion.
        loop.post([&completed, token] { completed = true; });
        token = {};
    });
    // The 100 ms watchdog must not fire before the I/O reports back, however slow it is.
    loop.runUntil([&] { return completed || timeoutFired; }, 10000);
    // A std::thread destroyed while still joinable ends the program, so the join comes before the
    // checks.
    worker.join();
    EXPECT_TRUE(completed);
    EXPECT_FALSE(timeoutFired);
    EXPECT_LT(loop.nowMs(), 100);
}

TEST(RunLoop, FramesAdvanceAFixedStepInVirtualTime)
{
    RunLoop loop(virtualTime(50));
    std::vector<double> steps;
    auto id = loop.addFrameListener([&](double passed) { steps.push_back(passed); });
    loop.runFor(100);
    loop.removeFrameListener(id);
    // 50 frames a second are 20 ms apart, so 100 ms hold five. The listener receives the step in
    // seconds, 0.02.
    ASSERT_EQ(steps.size(), 5u);
    for (double step : steps)
        EXPECT_DOUBLE_EQ(step, 0.02);
}

TEST(RunLoop, FrameListenerMayRemoveItself)
{
    RunLoop loop(virtualTime());
    int calls = 0;
    platform::ListenerId id = 0;
    // The list of listeners changes while the loop is calling it. At 60 frames a second, 100 ms
    // would otherwise bring several calls.
    id = loop.addFrameListener([&](double) {
        ++calls;
        loop.removeFrameListener(id);
    });
    loop.runFor(100);
    EXPECT_EQ(calls, 1);
}

TEST(RunLoop, WallClockFollowsTheLoopInVirtualTime)
{
    RunLoop loop(virtualTime());
    // The starting value is not fixed, so only the difference is compared: one day of loop time is
    // one day on the wall clock. A clock set by hand replaces this link.
    double start = loop.wallNowMs();
    loop.runFor(86400 * 1000.0);
    EXPECT_DOUBLE_EQ(loop.wallNowMs() - start, 86400 * 1000.0);

    auto manual = std::make_shared<platform::ManualWallClock>(1000);
    loop.setWallClock(manual);
    EXPECT_EQ(loop.wallNowMs(), 1000);
}

TEST(RunLoop, RealTimeSleepsUntilTheTimer)
{
    RunLoop loop;
    bool fired = false;
    auto start = std::chrono::steady_clock::now();
    loop.setTimeout(30, [&] { fired = true; });
    loop.runUntil([&] { return fired; }, 2000);
    EXPECT_TRUE(fired);
    // The bound leaves one millisecond of leeway below the 30 ms of the timer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(29));
}

TEST(RunLoop, CompletionPostedThroughATokenAfterTheLoopIsGoneIsDropped)
{
    auto loop = std::make_unique<RunLoop>(virtualTime());
    // This token outlives the loop. Posting through it has to notice that the loop is gone, where
    // a call on the loop itself would touch a destroyed object.
    auto token = loop->beginIo();
    bool ran = false;
    token.post([token, &ran] { ran = true; });  // queued, holding its own token
    loop.reset();                               // drops the queue and breaks the cycle
    token.post([&ran] { ran = true; });         // the loop is gone: nothing happens
    EXPECT_FALSE(ran);
}

TEST(RunLoop, UncaughtErrorsGoToTheHandlerAndTheLoopCarriesOn)
{
    RunLoop loop(virtualTime());
    std::vector<std::string> errors;
    loop.setUncaughtErrorHandler([&](const std::exception& e) { errors.push_back(e.what()); });
    bool later = false;
    int frames = 0;
    loop.setTimeout(10, [] { throw std::runtime_error("timer"); });
    // Due at the same moment as the timer that throws, so it shows that an error does not take the
    // other due timers with it.
    loop.setTimeout(10, [&] { later = true; });
    loop.post([] { throw std::logic_error("posted"); });
    platform::ListenerId frameListener = 0;
    frameListener = loop.addFrameListener([&](double) {
        if (++frames == 1)
            throw std::runtime_error("frame");
    });
    loop.runFor(50);
    loop.removeFrameListener(frameListener);
    EXPECT_TRUE(later);
    EXPECT_GT(frames, 1);
    // Posted work runs in the first turn at time 0, the timer is due at 10 ms and the first frame
    // comes after about 16.7 ms.
    EXPECT_EQ(errors, (std::vector<std::string>{"posted", "timer", "frame"}));
}

TEST(RunLoop, WithoutAHandlerErrorsReachWhoeverRunsTheLoop)
{
    RunLoop loop(virtualTime());
    loop.setTimeout(0, [] { throw std::runtime_error("timer"); });
    // With no handler set, the exception leaves through runFor instead of being swallowed.
    EXPECT_THROW(loop.runFor(10), std::runtime_error);
}

TEST(RunLoop, RealTimeSeesACompletionWithoutWaitingForTheNextTimer)
{
    RunLoop loop;
    bool completed = false;
    // This timer is the next thing the sleeping loop would wake for. The post has to wake it
    // earlier, or the run would last five seconds and miss the two-second bound.
    loop.setTimeout(5000, [] {});
    auto token = loop.beginIo();
    std::thread worker([&loop, &completed, token = std::move(token)]() mutable {
        loop.post([&completed, token] { completed = true; });
        token = {};
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(loop.runUntil([&] { return completed; }, 10000));
    worker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// A poller that quits (the window closed, SIGTERM) ends the run in that turn, before
// the clock moves on to whatever is due next.
TEST(RunLoop, AStopFromAPollerEndsTheTurn)
{
    RunLoop loop(virtualTime());
    bool later = false;
    loop.setTimeout(60 * 1000.0, [&] { later = true; });
    platform::ListenerId poller = loop.addPoller([&] { loop.stop(); });
    // Run has no time limit of its own; the stop from the poller is what makes it return.
    loop.run();
    loop.removePoller(poller);
    EXPECT_FALSE(later);
    EXPECT_EQ(loop.nowMs(), 0);
}

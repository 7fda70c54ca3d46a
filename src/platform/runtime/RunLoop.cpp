#include "platform/runtime/RunLoop.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace platform {

namespace {
constexpr double kNever = std::numeric_limits<double>::infinity();

std::unique_ptr<RunLoop>& mainLoop()
{
    static std::unique_ptr<RunLoop> loop;
    return loop;
}
} // namespace

struct RunLoop::IoToken::State {
    explicit State(std::shared_ptr<Inbox> inbox) : inbox(std::move(inbox)) { ++this->inbox->pendingIo; }
    ~State()
    {
        {
            std::lock_guard lock(inbox->mutex);
            --inbox->pendingIo;
        }
        inbox->signal.notify_all();
    }
    std::shared_ptr<Inbox> inbox;
};

RunLoop::RunLoop(Options options)
    : options_(options)
    , steadyOriginMs_(0)
    , wallOriginMs_(SystemWallClock().nowMs())
    , inbox_(std::make_shared<Inbox>())
{
    assert(options_.frameRate > 0 && "RunLoop: frameRate must be positive");
    steadyOriginMs_ = steadyMs();
}

RunLoop::~RunLoop()
{
    // Completions still queued hold I/O tokens, which hold the inbox: drop them now
    // (outside the lock, since a token's end takes it) so nothing keeps the inbox alive.
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(inbox_->mutex);
        inbox_->closed = true;
        dropped.swap(inbox_->posted);
    }
}

void RunLoop::Inbox::push(std::function<void()> fn)
{
    std::shared_ptr<Waiter> waking;
    {
        std::lock_guard lock(mutex);
        if (closed)
            return;  // fn is destroyed outside the lock, on return
        posted.push_back(std::move(fn));
        waking = waiter;
    }
    signal.notify_all();
    if (waking)
        waking->wake();
}

void RunLoop::IoToken::post(std::function<void()> fn) const
{
    if (state_)
        state_->inbox->push(std::move(fn));
}

template <typename F>
void RunLoop::invoke(F& fn)
{
    if (!errorHandler_)
        return fn();
    try {
        fn();
    } catch (const std::exception& error) {
        errorHandler_(error);
    } catch (...) {
        errorHandler_(std::runtime_error("an exception that is no std::exception"));
    }
}

// Calls every listener of the map; listeners may add or remove listeners meanwhile, and
// one removed during the walk is not called.
template <typename Map, typename... Args>
void RunLoop::callEach(const Map& listeners, Args... args)
{
    std::vector<ListenerId> ids;
    ids.reserve(listeners.size());
    for (auto& entry : listeners)
        ids.push_back(entry.first);
    for (ListenerId id : ids) {
        auto it = listeners.find(id);
        if (it != listeners.end()) {
            auto fn = it->second;  // the listener may remove itself while it runs
            auto call = [&] { fn(args...); };
            invoke(call);
        }
    }
}

RunLoop& RunLoop::main()
{
    auto& loop = mainLoop();
    if (!loop)
        loop = std::make_unique<RunLoop>();
    return *loop;
}

void RunLoop::resetMain(Options options)
{
    mainLoop() = std::make_unique<RunLoop>(options);
}

void RunLoop::setFrameRate(double framesPerSecond)
{
    assert(framesPerSecond > 0 && "RunLoop::setFrameRate: must be positive");
    if (framesPerSecond > 0)
        options_.frameRate = framesPerSecond;
}

double RunLoop::wallNowMs() const
{
    if (wallClock_)
        return wallClock_->nowMs();
    if (options_.timeMode == TimeMode::Virtual)
        return wallOriginMs_ + nowMs_;
    return SystemWallClock().nowMs();
}

void RunLoop::setWallClock(std::shared_ptr<WallClock> clock)
{
    wallClock_ = std::move(clock);
}

TimerId RunLoop::setTimeout(double delayMs, std::function<void()> fn)
{
    TimerId id = nextTimerId_++;
    TimerKey key{nowMs_ + std::max(0.0, delayMs), id};
    timerKeys_.emplace(id, key);
    timers_.emplace(key, Timer{key.first, 0, std::move(fn)});
    return id;
}

TimerId RunLoop::setInterval(double intervalMs, std::function<void()> fn)
{
    // A zero interval would spin one turn for ever; a millisecond is the finest step.
    intervalMs = std::max(1.0, intervalMs);
    TimerId id = nextTimerId_++;
    TimerKey key{nowMs_ + intervalMs, id};
    timerKeys_.emplace(id, key);
    timers_.emplace(key, Timer{key.first, intervalMs, std::move(fn)});
    return id;
}

void RunLoop::cancelTimer(TimerId id)
{
    auto it = timerKeys_.find(id);
    if (it == timerKeys_.end())
        return;
    timers_.erase(it->second);
    timerKeys_.erase(it);
}

bool RunLoop::isTimerActive(TimerId id) const
{
    return timerKeys_.count(id) != 0;
}

void RunLoop::post(std::function<void()> fn)
{
    inbox_->push(std::move(fn));
}

RunLoop::IoToken RunLoop::beginIo()
{
    return IoToken(std::make_shared<IoToken::State>(inbox_));
}

ListenerId RunLoop::addFrameListener(std::function<void(double)> fn, std::function<bool()> wantsFrame)
{
    ListenerId id = nextListenerId_++;
    frameListeners_.emplace(id, FrameListener{std::move(fn), std::move(wantsFrame)});
    updateFrameDemand();
    return id;
}

void RunLoop::removeFrameListener(ListenerId id)
{
    frameListeners_.erase(id);
    updateFrameDemand();
}

void RunLoop::updateFrameDemand()
{
    bool wanted = std::any_of(frameListeners_.begin(), frameListeners_.end(), [](const auto& entry) {
        return !entry.second.wantsFrame || entry.second.wantsFrame();
    });
    if (wanted && !framesRunning_)
        lastFrameMs_ = nowMs_;
    framesRunning_ = wanted;
}

void RunLoop::setWaiter(std::shared_ptr<Waiter> waiter)
{
    std::lock_guard lock(inbox_->mutex);
    inbox_->waiter = std::move(waiter);
}

bool RunLoop::hasWaiter() const
{
    std::lock_guard lock(inbox_->mutex);
    return inbox_->waiter != nullptr;
}

ListenerId RunLoop::addPoller(std::function<void()> fn)
{
    ListenerId id = nextListenerId_++;
    pollers_.emplace(id, std::move(fn));
    return id;
}

void RunLoop::removePoller(ListenerId id)
{
    pollers_.erase(id);
}

void RunLoop::run()
{
    stopRequested_ = false;
    while (!stopRequested_)
        runOnce();
}

bool RunLoop::deliverPosted()
{
    // Completions posted while these run wait for the next turn, so a completion never
    // runs inside the call that caused it.
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(inbox_->mutex);
        batch.swap(inbox_->posted);
    }
    for (auto& fn : batch) {
        invoke(fn);
        fn = nullptr;  // drops the captured I/O token now, not at the end of the batch
    }
    statistics_.posts += long(batch.size());
    return !batch.empty();
}

double RunLoop::nextTimerDueMs() const
{
    return timers_.empty() ? kNever : timers_.begin()->first.first;
}

double RunLoop::nextFrameDueMs() const
{
    return framesRunning_ ? lastFrameMs_ + 1000.0 / options_.frameRate : kNever;
}

void RunLoop::runDueTimers(double untilMs)
{
    while (!timers_.empty() && timers_.begin()->first.first <= untilMs) {
        auto node = timers_.extract(timers_.begin());
        TimerKey key = node.key();
        Timer& timer = node.mapped();
        nowMs_ = std::max(nowMs_, key.first);
        ++statistics_.timers;
        if (timer.intervalMs > 0) {
            // Reschedule before running, so the callback may cancel its own timer.
            TimerKey next{key.first + timer.intervalMs, key.second};
            timerKeys_[key.second] = next;
            auto fn = timer.fn;
            node.key() = next;
            timers_.insert(std::move(node));
            invoke(fn);
        } else {
            timerKeys_.erase(key.second);
            invoke(timer.fn);
        }
    }
}

void RunLoop::emitFrame()
{
    double passedSeconds = (nowMs_ - lastFrameMs_) / 1000.0;
    lastFrameMs_ = nowMs_;
    ++statistics_.frames;
    callEach(frameListeners_, passedSeconds);
}

double RunLoop::steadyMs() const
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

int RunLoop::Waiter::timeoutMs(double ms)
{
    return std::isinf(ms) ? -1 : int(std::ceil(std::min(ms, 1e9)));
}

void RunLoop::waitRealMs(double ms)
{
    std::unique_lock lock(inbox_->mutex);
    if (!inbox_->posted.empty())
        return;
    if (std::shared_ptr<Waiter> waiter = inbox_->waiter) {
        // A post from now on wakes the waiter, which returns at once for one that came
        // before it started waiting.
        lock.unlock();
        waiter->wait(ms);
        return;
    }
    auto wake = [this] { return !inbox_->posted.empty(); };
    if (ms == kNever)
        inbox_->signal.wait(lock, wake);
    else if (ms > 0)
        inbox_->signal.wait_for(lock, std::chrono::duration<double, std::milli>(ms), wake);
}

void RunLoop::runOnce(double maxWaitMs)
{
    ++statistics_.turns;
    bool delivered = deliverPosted();
    // In virtual time a turn either delivers completions or moves the clock, so whoever
    // drives the loop sees a completion before anything that is due after it.
    if (stopRequested_ || (delivered && options_.timeMode == TimeMode::Virtual))
        return;
    callEach(pollers_);
    // A poller's quit (the window closed, SIGTERM) must not sleep until the next timer.
    if (stopRequested_)
        return;
    updateFrameDemand();

    double nextDue = std::min(nextTimerDueMs(), nextFrameDueMs());
    if (options_.timeMode == TimeMode::Virtual) {
        if (inbox_->pendingIo.load() > 0) {
            // The clock stands still until the I/O in flight reports back.
            std::unique_lock lock(inbox_->mutex);
            inbox_->signal.wait(lock, [this] {
                return !inbox_->posted.empty() || inbox_->pendingIo.load() == 0;
            });
            return;
        }
        if (nextDue == kNever) {
            // Nothing will ever be due: only a post from a worker can wake us.
            waitRealMs(std::min(maxWaitMs, pollers_.empty() ? kNever : 1.0));
            return;
        }
        nowMs_ = std::max(nowMs_, nextDue);
    } else {
        double real = steadyMs() - steadyOriginMs_;
        double wait = std::min(nextDue - real, maxWaitMs);
        if (!pollers_.empty() && !hasWaiter())
            wait = std::min(wait, 1000.0 / options_.frameRate);
        // A turn that delivered completions does not sleep: whoever drives the loop
        // (runUntil, a caller waiting for a load) must see them without waiting for
        // the next timer.
        if (delivered)
            wait = 0;
        if (wait > 0)
            waitRealMs(wait);
        nowMs_ = std::max(nowMs_, steadyMs() - steadyOriginMs_);
    }

    runDueTimers(nowMs_);
    updateFrameDemand();
    // After a stall, frames do not catch up one by one: the next frame simply reports
    // the longer passed time.
    if (framesRunning_ && nowMs_ >= nextFrameDueMs())
        emitFrame();
}

void RunLoop::runFor(double ms)
{
    const double end = nowMs_ + ms;
    // A timer at the end keeps the loop from jumping past it in virtual time.
    TimerId stopper = setTimeout(ms, [] {});
    while (nowMs_ < end && !stopRequested_)
        runOnce(end - nowMs_);
    cancelTimer(stopper);
    deliverPosted();
}

bool RunLoop::runUntil(const std::function<bool()>& pred, double timeoutMs)
{
    const double end = nowMs_ + timeoutMs;
    TimerId stopper = setTimeout(timeoutMs, [] {});
    bool held = pred();
    while (!held && nowMs_ < end && !stopRequested_) {
        runOnce(end - nowMs_);
        held = pred();
    }
    cancelTimer(stopper);
    return held;
}

} // namespace platform

#pragma once

// The wall clock gives instants in milliseconds since 1970-01-01 UTC: purchase times,
// record versions, analytics timestamps, "today". The run loop owns the one that the
// program reads (RunLoop::wallNowMs), so tests and virtual-time runs can replace it.

namespace platform {

class WallClock {
public:
    virtual ~WallClock() = default;
    virtual double nowMs() const = 0;
};

// The operating system's clock.
class SystemWallClock final : public WallClock {
public:
    double nowMs() const override;
};

// A clock that moves only when told to; tests set it back to check that code copes.
class ManualWallClock final : public WallClock {
public:
    explicit ManualWallClock(double startMs = 0) : nowMs_(startMs) {}
    double nowMs() const override { return nowMs_; }
    void setMs(double ms) { nowMs_ = ms; }
    void advanceMs(double ms) { nowMs_ += ms; }

private:
    double nowMs_;
};

} // namespace platform

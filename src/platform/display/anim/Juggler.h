#pragma once

#include "platform/display/anim/Animatable.h"
#include "platform/display/anim/DelayedCall.h"
#include "platform/display/anim/Tween.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

// An animation clock: advances the tweens, delayed calls and other animatables on it
// by the time its owner passes in. Every animated component of the game owns one and
// is advanced by its owner, so a dialog freezes what lies under it and a pause freezes
// the level; the framework's main clock runs the few things that always move.
//
// A clock that is given something, or advances while it holds something, tells
// FrameDemand, so frames run while any clock that is advanced has something to run.
//
// Finished animatables leave the clock after the advance that finished them (a
// finished tween's next tween joins the clock then). Objects may be added or removed
// while the clock advances: added ones first move in the next advance, removed ones
// do not move again. A clock is itself animatable, so clocks nest.
//
// Loop thread only.

namespace display {

class DisplayObject;

class Juggler : public Animatable {
public:
    Juggler() = default;
    Juggler(const Juggler&) = delete;
    Juggler& operator=(const Juggler&) = delete;

    void add(std::shared_ptr<Animatable> object);
    void remove(const Animatable* object);
    bool contains(const Animatable* object) const;

    // A new tween, already on this clock.
    std::shared_ptr<Tween> tween(const std::shared_ptr<DisplayObject>& target, double time,
                                 std::string_view transition = Transitions::LINEAR);
    std::shared_ptr<Tween> tween(const void* target, double time, std::string_view transition = Transitions::LINEAR);
    std::shared_ptr<DelayedCall> delayedCall(double delaySeconds, std::function<void()> fn);
    // Calls fn every interval, repeatCount times (0: until removed).
    std::shared_ptr<DelayedCall> repeatCall(double intervalSeconds, std::function<void()> fn, int repeatCount = 0);

    // Removes every tween of target (what remains of them never runs).
    void removeTweens(const void* target);
    // Jumps every tween of target to its end: end values set, onComplete run.
    void completeTweens(const void* target);
    bool containsTweens(const void* target) const;
    // Removes everything.
    void purge();

    void advanceTime(double passedSeconds) override;
    double elapsedTime() const { return elapsed_; }
    std::size_t size() const;

private:
    std::vector<std::shared_ptr<Animatable>> objects_;
    double elapsed_ = 0;
    bool advancing_ = false;
};

} // namespace display

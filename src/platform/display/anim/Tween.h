#pragma once

#include "platform/display/anim/Animatable.h"
#include "platform/display/anim/Transitions.h"
#include "platform/display/anim/TweenProperty.h"
#include "platform/display/geom/Color.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

// Moves numeric properties from their values at the tween's start to end values over a
// time, along a named transition. Add it to a clock (Juggler); it does nothing until
// advanced.
//
//  - delay: seconds before it starts; start values are read when it starts, so a
//    tween may be set up before an earlier one has moved the same property;
//  - repeatCount: how often it runs (0: forever), with repeatDelay between runs;
//    reverse makes every second run go back;
//  - onStart, onUpdate (every step), onRepeat, onComplete;
//  - nextTween: added to the same clock when this one completes (a chain).
//
// The target names the tween for Juggler::removeTweens. A display object target is
// watched: once it is gone the tween finishes without calling anything.

namespace display {

class DisplayObject;

enum class DisplayProperty { X, Y, Alpha, ScaleX, ScaleY, Scale, Rotation, PivotX, PivotY, SkewX, SkewY, Width, Height };

class Tween : public Animatable {
public:
    Tween(const std::shared_ptr<DisplayObject>& target, double time, std::string_view transition = Transitions::LINEAR);
    Tween(const void* target, double time, std::string_view transition = Transitions::LINEAR);

    Tween& animate(TweenProperty property, double endValue);
    // A display target's own properties.
    Tween& animate(DisplayProperty property, double endValue);
    Tween& moveTo(double x, double y);
    Tween& scaleTo(double scale);
    Tween& fadeTo(double alpha);
    Tween& rotateTo(double radians);
    // Colours move through their components, not as numbers.
    Tween& animateColor(std::function<Rgb()> getter, std::function<void(Rgb)> setter, Rgb endColor);
    // A mesh target's tint (quads, images).
    Tween& colorTo(Rgb endColor);

    Tween& setTransition(std::string_view name);
    Tween& setTransition(Transition transition);
    Tween& setDelay(double seconds);
    Tween& setRepeatCount(int count);
    Tween& setRepeatDelay(double seconds);
    Tween& setReverse(bool reverse);
    Tween& onStart(std::function<void()> fn);
    Tween& onUpdate(std::function<void()> fn);
    Tween& onRepeat(std::function<void()> fn);
    Tween& onComplete(std::function<void()> fn);
    Tween& setNextTween(std::shared_ptr<Tween> next);

    // Jumps to the end now: the end values are set and onComplete runs; repeats are
    // skipped.
    void complete();

    void advanceTime(double passedSeconds) override;
    bool isFinished() const override { return finished_; }

    const void* target() const { return target_; }
    double totalTime() const { return totalTime_; }
    // Seconds into the current run; negative during a delay.
    double currentTime() const { return currentTime_; }
    // 0..1 through the current run.
    double progress() const;
    double delay() const { return delay_; }
    int repeatCount() const { return repeatCount_; }
    const std::shared_ptr<Tween>& nextTween() const { return next_; }

private:
    struct Animated {
        TweenProperty property;
        double start;
        double end;
    };
    bool targetGone() const;
    void apply(double ratio);

    const void* target_;
    std::weak_ptr<DisplayObject> displayTarget_;
    DisplayObject* displayRaw_ = nullptr;
    bool watchesTarget_ = false;
    double totalTime_;
    double currentTime_ = 0;
    double delay_ = 0;
    double repeatDelay_ = 0;
    int repeatCount_ = 1;
    int cycle_ = 0;
    bool reverse_ = false;
    bool started_ = false;
    bool finished_ = false;
    Transition transition_;
    std::vector<Animated> properties_;
    std::function<void()> onStart_, onUpdate_, onRepeat_, onComplete_;
    std::shared_ptr<Tween> next_;
};

} // namespace display

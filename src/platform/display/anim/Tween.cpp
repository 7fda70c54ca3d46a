/*
 * Steps a set of getter/setter properties along one time line. currentTime_ runs from minus the
 * delay up to totalTime_, and its sign tells waiting from running. advanceTime moves it, reads the
 * start values on the first due step, and hands the ratio to apply, which writes each property. At
 * the end of a run it either rewinds to minus the repeat delay or finishes. complete takes the
 * same path in one jump, and both check targetGone before they touch a property.
 */
#include "platform/display/anim/Tween.h"

#include "platform/display/scene/DisplayObject.h"
#include "platform/display/scene/Mesh.h"

#include <algorithm>
#include <cassert>

namespace display {

// A negative time becomes 0. watchesTarget_ records that there was an object at all, because an
// empty weak pointer also counts as expired and a tween without a target would otherwise look as
// if its target had died.
Tween::Tween(const std::shared_ptr<DisplayObject>& target, double time, std::string_view transition)
    : target_(target.get()), displayTarget_(target), displayRaw_(target.get()), watchesTarget_(target != nullptr),
      totalTime_(std::max(0.0, time)), transition_(Transitions::get(transition))
{
}

// The pointer serves as an identity here: displayRaw_ stays null and nothing is watched, so
// targetGone() is false throughout and the caller must keep the animated values alive.
Tween::Tween(const void* target, double time, std::string_view transition)
    : target_(target), totalTime_(std::max(0.0, time)), transition_(Transitions::get(transition))
{
}

Tween& Tween::animate(TweenProperty property, double endValue)
{
    // The 0 is a placeholder; the real start value is read on the first due step.
    properties_.push_back({std::move(property), 0, endValue});
    return *this;
}

Tween& Tween::animate(DisplayProperty property, double endValue)
{
    assert(displayRaw_ && "Tween::animate: the target is not a display object");
    if (!displayRaw_)
        return *this;
    // The accessors below hold this raw pointer, which is why advanceTime and complete test
    // targetGone() before calling them.
    DisplayObject* o = displayRaw_;
    switch (property) {
    case DisplayProperty::X: return animate({o, &DisplayObject::x, &DisplayObject::setX}, endValue);
    case DisplayProperty::Y: return animate({o, &DisplayObject::y, &DisplayObject::setY}, endValue);
    case DisplayProperty::Alpha: return animate({o, &DisplayObject::alpha, &DisplayObject::setAlpha}, endValue);
    case DisplayProperty::ScaleX: return animate({o, &DisplayObject::scaleX, &DisplayObject::setScaleX}, endValue);
    case DisplayProperty::ScaleY: return animate({o, &DisplayObject::scaleY, &DisplayObject::setScaleY}, endValue);
    case DisplayProperty::Scale: return animate({o, &DisplayObject::scale, &DisplayObject::setScale}, endValue);
    case DisplayProperty::Rotation:
        return animate({o, &DisplayObject::rotation, &DisplayObject::setRotation}, endValue);
    case DisplayProperty::PivotX: return animate({o, &DisplayObject::pivotX, &DisplayObject::setPivotX}, endValue);
    case DisplayProperty::PivotY: return animate({o, &DisplayObject::pivotY, &DisplayObject::setPivotY}, endValue);
    case DisplayProperty::SkewX: return animate({o, &DisplayObject::skewX, &DisplayObject::setSkewX}, endValue);
    case DisplayProperty::SkewY: return animate({o, &DisplayObject::skewY, &DisplayObject::setSkewY}, endValue);
    case DisplayProperty::Width:
        return animate({[o] { return o->width(); }, [o](double v) { o->setWidth(v); }}, endValue);
    case DisplayProperty::Height:
        return animate({[o] { return o->height(); }, [o](double v) { o->setHeight(v); }}, endValue);
    }
    return *this;
}

Tween& Tween::moveTo(double x, double y)
{
    return animate(DisplayProperty::X, x).animate(DisplayProperty::Y, y);
}

Tween& Tween::scaleTo(double scale)
{
    // Each axis starts from its own value, so an object scaled 1 by 3 ends evenly scaled.
    return animate(DisplayProperty::ScaleX, scale).animate(DisplayProperty::ScaleY, scale);
}

Tween& Tween::fadeTo(double alpha)
{
    return animate(DisplayProperty::Alpha, alpha);
}

Tween& Tween::rotateTo(double radians)
{
    return animate(DisplayProperty::Rotation, radians);
}

Tween& Tween::animateColor(std::function<Rgb()> getter, std::function<void(Rgb)> setter, Rgb endColor)
{
    // Animated as a ratio from 0 to 1; reading the start value remembers the start colour.
    auto from = std::make_shared<Rgb>(0);
    // With start 0 and end 1, the value apply() sets is the transition's share itself. The getter
    // and the setter share the start colour through the pointer, since they are stored as separate
    // functions.
    TweenProperty ratio(
        [getter = std::move(getter), from] {
            *from = getter();
            return 0.0;
        },
        [setter = std::move(setter), from, endColor](double r) { setter(Color::interpolate(*from, endColor, r)); });
    return animate(std::move(ratio), 1);
}

Tween& Tween::colorTo(Rgb endColor)
{
    // The cast also gives null for a null pointer, so a target that is no display object takes the
    // same exit.
    auto* mesh = dynamic_cast<Mesh*>(displayRaw_);
    assert(mesh && "Tween::colorTo: the target is not a mesh");
    if (!mesh)
        return *this;
    return animateColor([mesh] { return mesh->color(); }, [mesh](Rgb c) { mesh->setColor(c); }, endColor);
}

Tween& Tween::setTransition(std::string_view name)
{
    // The curve is copied, so a later Transitions::reset() does not change this tween.
    transition_ = Transitions::get(name);
    return *this;
}

Tween& Tween::setTransition(Transition transition)
{
    transition_ = std::move(transition);
    return *this;
}

Tween& Tween::setDelay(double seconds)
{
    // Swaps the old delay for the new one and keeps the time already waited: with delay 2 and
    // currentTime_ -1.5, a new delay of 3 gives -2.5, half a second still counted.
    currentTime_ = currentTime_ + delay_ - seconds;
    delay_ = seconds;
    return *this;
}

Tween& Tween::setRepeatCount(int count)
{
    // Negative counts become 0, which means forever.
    repeatCount_ = std::max(0, count);
    return *this;
}

Tween& Tween::setRepeatDelay(double seconds)
{
    // Read when a run ends; a wait already begun keeps its length.
    repeatDelay_ = seconds;
    return *this;
}

Tween& Tween::setReverse(bool reverse)
{
    reverse_ = reverse;
    return *this;
}

Tween& Tween::onStart(std::function<void()> fn)
{
    onStart_ = std::move(fn);
    return *this;
}

Tween& Tween::onUpdate(std::function<void()> fn)
{
    onUpdate_ = std::move(fn);
    return *this;
}

Tween& Tween::onRepeat(std::function<void()> fn)
{
    onRepeat_ = std::move(fn);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> fn)
{
    onComplete_ = std::move(fn);
    return *this;
}

Tween& Tween::setNextTween(std::shared_ptr<Tween> next)
{
    // Held for nextTween() to hand out; neither advanceTime nor complete starts it.
    next_ = std::move(next);
    return *this;
}

double Tween::progress() const
{
    // Avoids dividing by zero: a zero-length tween is at 0 while delayed and at 1 once due.
    if (totalTime_ <= 0)
        return currentTime_ >= 0 ? 1 : 0;
    return std::clamp(currentTime_ / totalTime_, 0.0, 1.0);
}

bool Tween::targetGone() const
{
    return watchesTarget_ && displayTarget_.expired();
}

void Tween::apply(double ratio)
{
    // cycle_ counts finished runs, so odd values are the second, fourth and later runs. There a
    // ratio of 0.25 is looked up as 0.75; from 0 to 100 on a linear curve that sets 75.
    bool reversed = reverse_ && cycle_ % 2 == 1;
    double share = transition_(reversed ? 1 - ratio : ratio);
    for (auto& p : properties_)
        p.property.set(p.start + (p.end - p.start) * share);
}

void Tween::complete()
{
    if (finished_ || targetGone())
        return;
    // A tween completed during its delay has no start values yet, and apply() needs them.
    if (!started_) {
        started_ = true;
        for (auto& p : properties_)
            p.start = p.property.get();
        if (onStart_)
            onStart_();
    }
    currentTime_ = totalTime_;
    apply(1);
    // Set before the callbacks, so a callback that calls complete() or advanceTime() returns at
    // once.
    finished_ = true;
    if (onUpdate_)
        onUpdate_();
    if (onComplete_)
        onComplete_();
}

void Tween::advanceTime(double passedSeconds)
{
    if (finished_ || passedSeconds < 0)
        return;
    if (targetGone()) {
        finished_ = true;
        return;
    }
    double previous = currentTime_;
    double rest = totalTime_ - currentTime_;
    // Time beyond the end of this run. With length 1, currentTime_ -0.5 and a step of 2, rest is
    // 1.5 and carry 0.5.
    double carry = passedSeconds > rest ? passedSeconds - rest : 0;
    currentTime_ = std::min(totalTime_, currentTime_ + passedSeconds);
    // Still waiting (delay or repeat delay); a zero-length tween runs once it is due.
    if (currentTime_ < 0 || (currentTime_ == 0 && totalTime_ > 0))
        return;

    // Start values are read once, before onStart_, and later runs reuse them.
    if (!started_) {
        started_ = true;
        for (auto& p : properties_)
            p.start = p.property.get();
        if (onStart_)
            onStart_();
    }
    double ratio = totalTime_ > 0 ? currentTime_ / totalTime_ : 1;
    apply(ratio);
    if (onUpdate_)
        onUpdate_();

    // Compares with the time before this step, so a run's end is handled on the step that reaches
    // it; zero-length tweens have no earlier time and are let through.
    if (previous < totalTime_ || totalTime_ == 0) {
        if (currentTime_ >= totalTime_) {
            if (repeatCount_ == 0 || repeatCount_ > 1) {
                // A count of 3 drops to 2, then 1, and the third run finishes. 0 is left alone and
                // repeats without end.
                if (repeatCount_ > 1)
                    --repeatCount_;
                ++cycle_;
                currentTime_ = -repeatDelay_;
                if (onRepeat_)
                    onRepeat_();
                // Spends the leftover time on the next run: length 1, repeat delay 0.25 and a step
                // of 1.5 end at 0.25 in the second run. With no length and no repeat delay the
                // carry would not shrink and the recursion might not end, so such a tween runs
                // once per step.
                if (carry > 0 && (totalTime_ > 0 || repeatDelay_ > 0))
                    advanceTime(carry);
            } else {
                finished_ = true;
                if (onComplete_)
                    onComplete_();
            }
        }
    }
}

} // namespace display

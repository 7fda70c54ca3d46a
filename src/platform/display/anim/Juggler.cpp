#include "platform/display/anim/Juggler.h"

#include "platform/display/anim/FrameDemand.h"
#include "platform/display/scene/DisplayObject.h"

#include <algorithm>

namespace display {

void Juggler::add(std::shared_ptr<Animatable> object)
{
    if (!object || object.get() == this || contains(object.get()))
        return;
    objects_.push_back(std::move(object));
    FrameDemand::note();
}

void Juggler::remove(const Animatable* object)
{
    for (auto& o : objects_)
        if (o.get() == object)
            o.reset();  // slots are compacted after the advance
    if (!advancing_)
        std::erase(objects_, nullptr);
}

bool Juggler::contains(const Animatable* object) const
{
    return std::any_of(objects_.begin(), objects_.end(), [&](const auto& o) { return o.get() == object; });
}

std::shared_ptr<Tween> Juggler::tween(const std::shared_ptr<DisplayObject>& target, double time,
                                      std::string_view transition)
{
    auto t = std::make_shared<Tween>(target, time, transition);
    add(t);
    return t;
}

std::shared_ptr<Tween> Juggler::tween(const void* target, double time, std::string_view transition)
{
    auto t = std::make_shared<Tween>(target, time, transition);
    add(t);
    return t;
}

std::shared_ptr<DelayedCall> Juggler::delayedCall(double delaySeconds, std::function<void()> fn)
{
    auto call = std::make_shared<DelayedCall>(std::move(fn), delaySeconds);
    add(call);
    return call;
}

std::shared_ptr<DelayedCall> Juggler::repeatCall(double intervalSeconds, std::function<void()> fn, int repeatCount)
{
    auto call = std::make_shared<DelayedCall>(std::move(fn), intervalSeconds, repeatCount);
    add(call);
    return call;
}

void Juggler::removeTweens(const void* target)
{
    if (!target)
        return;
    for (auto& o : objects_)
        if (auto* t = dynamic_cast<Tween*>(o.get()); t && t->target() == target)
            o.reset();
    if (!advancing_)
        std::erase(objects_, nullptr);
}

void Juggler::completeTweens(const void* target)
{
    if (!target)
        return;
    // A completion may change the clock: it runs on a copy of what was there.
    std::vector<std::shared_ptr<Tween>> tweens;
    for (auto& o : objects_)
        if (auto t = std::dynamic_pointer_cast<Tween>(o); t && t->target() == target && !t->isFinished())
            tweens.push_back(t);
    for (auto& t : tweens)
        t->complete();
}

bool Juggler::containsTweens(const void* target) const
{
    return std::any_of(objects_.begin(), objects_.end(), [&](const auto& o) {
        auto* t = dynamic_cast<Tween*>(o.get());
        return t && t->target() == target && !t->isFinished();
    });
}

void Juggler::purge()
{
    for (auto& o : objects_)
        o.reset();
    if (!advancing_)
        objects_.clear();
}

std::size_t Juggler::size() const
{
    return std::size_t(std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return o != nullptr; }));
}

void Juggler::advanceTime(double passedSeconds)
{
    elapsed_ += passedSeconds;
    bool nested = advancing_;
    advancing_ = true;
    const std::size_t count = objects_.size();
    // A nested clock says for itself whether it moves: one that holds nothing does not.
    // What finishes counts too: its end may set free what waited for it (a closed
    // dialog lets the clock under it run again), and that needs the next frame.
    bool moving = false;
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<Animatable> object = objects_[i];  // kept alive while it runs
        if (!object)
            continue;
        object->advanceTime(passedSeconds);
        if (!dynamic_cast<const Juggler*>(object.get()))
            moving = true;
        if (object->isFinished()) {
            // It may have been removed or re-added meanwhile: clear whichever slot holds it.
            for (auto& o : objects_)
                if (o == object)
                    o.reset();
            if (auto* t = dynamic_cast<Tween*>(object.get()); t && t->nextTween())
                objects_.push_back(t->nextTween());
        }
    }
    advancing_ = nested;
    if (!advancing_)
        std::erase(objects_, nullptr);
    // Time that passed moved what the clock ran; a paused owner passes none.
    if (moving && passedSeconds > 0)
        FrameDemand::note();
}

} // namespace display

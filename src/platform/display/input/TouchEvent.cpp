/*
 * Picks from the event's touches, in list order, those whose target is the given object or lies
 * below it. The pointers returned own nothing: they are valid only while the touches are held
 * elsewhere.
 */
#include "platform/display/input/TouchEvent.h"

namespace display {

Touch* TouchEvent::getTouch(const DisplayObject* target) const
{
    for (auto& t : touches_)
        if (t->isTouching(target))
            return t.get();
    return nullptr;
}

Touch* TouchEvent::getTouch(const DisplayObject* target, TouchPhase phase) const
{
    // The phase is the touch's current one, compared before the longer walk up the parents.
    for (auto& t : touches_)
        if (t->phase() == phase && t->isTouching(target))
            return t.get();
    return nullptr;
}

std::vector<Touch*> TouchEvent::getTouches(const DisplayObject* target) const
{
    std::vector<Touch*> out;
    for (auto& t : touches_)
        if (t->isTouching(target))
            out.push_back(t.get());
    return out;
}

std::vector<Touch*> TouchEvent::getTouches(const DisplayObject* target, TouchPhase phase) const
{
    std::vector<Touch*> out;
    for (auto& t : touches_)
        if (t->phase() == phase && t->isTouching(target))
            out.push_back(t.get());
    return out;
}

} // namespace display

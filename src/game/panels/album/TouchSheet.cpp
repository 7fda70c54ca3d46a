/*
 * Turns touches and wheel turns into changes of the sheet's own pivot, position, rotation and
 * scale, measured in its parent's space. Both inputs go through setActiveTouches, which raises the
 * start and end events as the count crosses two; the wheel takes part by posing as two touches.
 * wheelTurning_ tells which of them holds the count, and fingers end the wheel's interaction
 * before their own begins.
 */
#include "game/panels/album/TouchSheet.h"

#include "platform/display/anim/DelayedCall.h"
#include "platform/display/anim/Juggler.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/input/WheelEvent.h"

#include <cmath>

namespace game {

using display::Point;
using display::TouchPhase;

TouchSheet::TouchSheet(display::Juggler& clock) : clock_(clock)
{
    addEventListener(display::Event::TOUCH, [this](display::Event& e) { onTouch(static_cast<display::TouchEvent&>(e)); });
    addEventListener(display::WheelEvent::MOUSE_WHEEL,
                     [this](display::Event& e) { onWheel(static_cast<display::WheelEvent&>(e)); });
}

TouchSheet::~TouchSheet()
{
    // The pending call holds this sheet's address and the clock lives longer, so it must not be
    // left there.
    cancelWheelRest();
}

void TouchSheet::dispose()
{
    cancelWheelRest();
    Container::dispose();
}

void TouchSheet::reset()
{
    cancelWheelRest();
    wheelTurning_ = false;
    // Set directly, not through setActiveTouches, so a reset in the middle of an interaction
    // raises no INTERACTION_END.
    numActiveTouches_ = 0;
    setPivot(0, 0);
    setPosition(0, 0);
    setRotation(0);
    setScale(1);
}

void TouchSheet::setActiveTouches(int count)
{
    int before = numActiveTouches_;
    // Stored before the events go out, so a listener reads the new count. Going from 1 to 2
    // starts, 2 to 3 raises nothing, 3 to 1 ends.
    numActiveTouches_ = count;
    if (count > 1 && before <= 1)
        dispatchEventWith(INTERACTION_START, display::Bubbles::Yes);
    else if (count < 2 && before >= 2)
        dispatchEventWith(INTERACTION_END, display::Bubbles::Yes);
}

void TouchSheet::onTouch(display::TouchEvent& event)
{
    std::vector<display::Touch*> touches = event.getTouches(this);
    int active = 0;
    std::vector<display::Touch*> moved;
    for (display::Touch* touch : touches) {
        if (touch->phase() != TouchPhase::Ended && touch->phase() != TouchPhase::Hover)
            ++active;
        if (touch->phase() == TouchPhase::Moved)
            moved.push_back(touch);
    }
    // A hovering mouse leaves a turning wheel alone; fingers take over from it.
    if (wheelTurning_ && active == 0)
        return;
    if (wheelTurning_) {
        // Drops the count to 0 and raises the end first. Otherwise two fingers would follow the
        // wheel's two as 2 to 2, and no start would be raised for them.
        cancelWheelRest();
        endWheel();
    }
    setActiveTouches(active);
    if (moved.size() != 2 || !parent())
        return;

    const display::DisplayObject* space = parent();
    Point a = moved[0]->location(space), b = moved[1]->location(space);
    Point previousA = moved[0]->previousLocation(space), previousB = moved[1]->previousLocation(space);
    // Where the line's angle jumps from pi to minus pi the difference is off by one full turn,
    // which gives the same pose.
    double turn = std::atan2(a.y - b.y, a.x - b.x) - std::atan2(previousA.y - previousB.y, previousA.x - previousB.x);
    double previousDistance = std::hypot(previousA.x - previousB.x, previousA.y - previousB.y);
    // Two fingers on one spot have no distance to divide by, so the scale stays as it is.
    double factor = previousDistance > 0 ? std::hypot(a.x - b.x, a.y - b.y) / previousDistance : 1;

    if (translationAllowed_) {
        // The point that lay between the fingers stays between them.
        Point ownA = moved[0]->previousLocation(this), ownB = moved[1]->previousLocation(this);
        // The sheet's own points are read before this line because they depend on the transform
        // that it changes.
        setPivot((ownA.x + ownB.x) / 2, (ownA.y + ownB.y) / 2);
        setPosition((a.x + b.x) / 2, (a.y + b.y) / 2);
    }
    if (rotationAllowed_)
        setRotation(rotation() + turn);
    if (scalingAllowed_) {
        setScaleX(scaleX() * factor);
        setScaleY(scaleY() * factor);
    }
}

void TouchSheet::onWheel(display::WheelEvent& event)
{
    // Fingers on the sheet have it.
    if (event.deltaY() == 0 || !scalingAllowed_ || !parent() || (numActiveTouches_ > 0 && !wheelTurning_))
        return;
    event.stopPropagation();
    if (!wheelTurning_) {
        wheelTurning_ = true;
        setActiveTouches(2);
    }
    // Scaled about the pointer: the point under it stays there.
    Point pointer = event.location(parent());
    double factor = std::pow(WHEEL_ZOOM, event.deltaY());
    // With the pointer at 100, x at 40 and a factor of 1.1, x becomes 100 - 60 * 1.1 = 34.
    setPosition(pointer.x + (x() - pointer.x) * factor, pointer.y + (y() - pointer.y) * factor);
    setScaleX(scaleX() * factor);
    setScaleY(scaleY() * factor);

    // Each turn starts the pause afresh, so a run of turns stays one interaction.
    cancelWheelRest();
    wheelRest_ = clock_.delayedCall(WHEEL_REST_TIME, [this] { endWheel(); });
}

void TouchSheet::cancelWheelRest()
{
    if (wheelRest_)
        wheelRest_->cancel();
    wheelRest_.reset();
}

void TouchSheet::endWheel()
{
    wheelRest_.reset();
    wheelTurning_ = false;
    setActiveTouches(0);
}

} // namespace game

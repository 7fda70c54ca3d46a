/*
 * Turns the touches on one display object into a pressed flag and a "triggered" event. The
 * listener made in the constructor feeds onTouch, which follows one finger by its id, while
 * changeState tells the owner's callback only about real flips of the flag. The flag and the
 * finger are separate state: a finger that slides out clears the flag but stays followed, so it
 * can press again.
 */
#include "game/kit/ButtonBehavior.h"

#include "game/data/Config.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/scene/DisplayObject.h"

#include <algorithm>

namespace game {

using display::TouchPhase;

ButtonBehavior::ButtonBehavior(display::DisplayObject& target, std::function<void(bool)> onStateChange)
    : target_(target), onStateChange_(std::move(onStateChange))
{
    touchListener_ = target_.addEventListener(display::Event::TOUCH, [this](display::Event& event) {
        onTouch(static_cast<display::TouchEvent&>(event));
    });
}

display::DisplayObject* ButtonBehavior::hitTest(const display::Point& localPoint) const
{
    display::Rectangle area = target_.bounds(&target_);
    // Half the shortfall goes on each side: a target 10 points under the minimum gains 5 left and
    // 5 right, a large enough one gains 0.
    double dx = std::max(0.0, Config::MIN_TAPPABLE_SIZE - area.width) / 2;
    double dy = std::max(0.0, Config::MIN_TAPPABLE_SIZE - area.height) / 2;
    return area.inflated(dx, dy).contains(localPoint) ? &target_ : nullptr;
}

void ButtonBehavior::setIsDown(bool isDown)
{
    if (!isDown)
        pressingTouch_ = -1;
    changeState(isDown);
}

void ButtonBehavior::changeState(bool isDown)
{
    if (isDown_ == isDown)
        return;
    isDown_ = isDown;
    if (onStateChange_)
        onStateChange_(isDown);
}

void ButtonBehavior::onTouch(display::TouchEvent& event)
{
    display::Touch* touch = event.getTouch(&target_);
    if (!touch) {
        setIsDown(false);
        return;
    }
    switch (touch->phase()) {
    case TouchPhase::Began:
        if (isDown_)
            return;
        // Measured before changeState, so a callback that alters the target's look cannot shift
        // the area.
        triggerBounds_ = target_.bounds(nullptr).inflated(MAX_DRAG_DIST, MAX_DRAG_DIST);
        pressingTouch_ = touch->id();
        changeState(true);
        break;
    case TouchPhase::Moved:
        if (touch->id() == pressingTouch_)
            changeState(triggerBounds_.contains(touch->globalX(), touch->globalY()));
        break;
    case TouchPhase::Ended: {
        if (touch->id() != pressingTouch_)
            return;
        // Read before setIsDown(false) clears the flag.
        bool fires = isDown_ && !touch->cancelled();
        setIsDown(false);
        if (fires)
            target_.dispatchEventWith(display::Event::TRIGGERED, display::Bubbles::Yes);
        break;
    }
    case TouchPhase::Stationary:
    case TouchPhase::Hover:
        break;
    }
}

} // namespace game

/*
 * Turns a touch into a state and makes knob and track show it. onTouch() notes where and when the
 * touch began, drags the knob along and at the end picks the state, which settle() reaches with
 * tweens and setIsOn() at once. Both first remove the running tweens of knob and track, which
 * would otherwise go on pulling them towards the older state.
 */
#include "game/kit/ToggleSwitch.h"

#include "game/data/Assets.h"
#include "platform/display/framework/Framework.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/scene/Image.h"

#include <algorithm>
#include <cmath>

namespace game {

using display::TouchPhase;

ToggleSwitch::ToggleSwitch()
{
    track_ = addChild(std::make_shared<display::Image>(Assets::getTexture("switch-back")));
    knob_ = addChild(std::make_shared<display::Image>(Assets::getTexture("switch-front")));
    // The switch itself becomes the target of touches that hit its track or knob.
    setTouchGroup(true);
    setIsOn(true);
    addEventListener(display::Event::TOUCH, [this](display::Event& e) { onTouch(static_cast<display::TouchEvent&>(e)); });
}

double ToggleSwitch::knobRange() const
{
    // Not below 0, because std::clamp in onTouch() needs its upper bound at or above the lower.
    return std::max(0.0, track_->width() - knob_->width());
}

void ToggleSwitch::setIsOn(bool isOn)
{
    isOn_ = isOn;
    if (auto* framework = display::Framework::current()) {
        framework->juggler().removeTweens(knob_.get());
        framework->juggler().removeTweens(track_.get());
    }
    knob_->setX(isOn ? knobRange() : 0);
    track_->setColor(isOn ? COLOR_ON : COLOR_OFF);
}

void ToggleSwitch::onTouch(display::TouchEvent& event)
{
    display::Touch* touch = event.getTouch(this);
    if (!touch)
        return;
    switch (touch->phase()) {
    case TouchPhase::Began:
        stateAtTouchStart_ = isOn_;
        touchStartX_ = touch->location(this).x;
        touchStartMs_ = touch->timestamp() * 1000;
        break;
    case TouchPhase::Moved:
        knob_->setX(std::clamp(knob_->x() + touch->movement(this).x, 0.0, knobRange()));
        break;
    case TouchPhase::Ended: {
        double elapsedMs = touch->timestamp() * 1000 - touchStartMs_;
        double distance = touch->location(this).x - touchStartX_;
        bool on;
        // Within 100 ms, a move of 2 points flips the state and one of -20 switches off. After 400
        // ms with a range of 20, a knob at 11 means on.
        if (elapsedMs < TAP_TIME_MS)
            on = std::abs(distance) < TAP_DISTANCE ? !isOn_ : distance > 0;
        else
            on = knob_->x() > knobRange() / 2;
        settle(on);
        // Compared with the state at the start, so a knob dragged away and back makes no event,
        // though settle() still slides it to its end.
        if (on != stateAtTouchStart_) {
            dispatchEventWith(display::Event::CHANGE, display::Bubbles::Yes, on);
            Assets::playSound("toggle");
        }
        break;
    }
    case TouchPhase::Stationary:
    case TouchPhase::Hover:
        break;
    }
}

void ToggleSwitch::settle(bool isOn)
{
    auto* framework = display::Framework::current();
    if (!framework) {
        setIsOn(isOn);
        return;
    }
    // The state holds from now on, so isOn() is right for listeners while the knob still slides.
    isOn_ = isOn;
    display::Juggler& clock = framework->juggler();
    clock.removeTweens(knob_.get());
    clock.removeTweens(track_.get());
    clock.tween(knob_, ANIM_TIME, display::Transitions::EASE_IN_OUT)->animate(display::DisplayProperty::X,
                                                                              isOn ? knobRange() : 0);
    clock.tween(track_, ANIM_TIME)->colorTo(isOn ? COLOR_ON : COLOR_OFF);
}

} // namespace game

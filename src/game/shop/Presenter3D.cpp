/*
 * Centres an object in a 3D container over a shadow and moves both with tweens on its own juggler,
 * while the turn about the vertical axis comes from a sine of elapsedTime_. advanceTime() runs the
 * tweens first, then the swing, unless a touch or the settling after it has taken over the
 * container. reveal() and conceal() tween height, opacity and tilt but leave the turn alone, so
 * the sway can go on during both.
 */
#include "game/shop/Presenter3D.h"

#include "game/data/Assets.h"
#include "platform/display/anim/Tween.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/scene/Container3D.h"
#include "platform/display/scene/Image.h"
#include "platform/display/styles/LightStyle.h"

#include <cmath>
#include <numbers>

namespace game {

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kRevealRise = 100;
constexpr double kRevealShadowRise = 50;
constexpr double kConcealDrop = 100;
constexpr double kConcealShadowDrop = 30;
// Below zero, so that the shadow has gone before the pack lands.
constexpr double kConcealShadowAlpha = -0.5;
// About 1.1 radians or 63 degrees; reveal() starts from the negative tilt, conceal() ends at the
// positive one.
constexpr double kDroppedTilt = 0.35 * kPi;
constexpr double kShadowRaise = 5;
} // namespace

std::shared_ptr<display::LightStyle> Presenter3D::createDefaultLightStyle()
{
    return std::make_shared<display::LightStyle>(0.3, 0.7, 0.3, 18);
}

Presenter3D::Presenter3D(std::shared_ptr<display::DisplayObject> contents, double elapsedTime)
    : contents_(std::move(contents)), elapsedTime_(elapsedTime)
{
    std::shared_ptr<display::Texture> shadowTexture = Assets::getTexture("shadow");
    const display::Rectangle size = contents_->bounds(contents_.get());

    shadow_ = addChild(std::make_shared<display::Container>());
    auto shadowImage = shadow_->addChild(std::make_shared<display::Image>(shadowTexture));
    shadowImage->setAlpha(SHADOW_ALPHA);
    shadowImage->alignPivot();
    // Makes the shadow as wide as the contents: 180 over a texture 90 wide gives a scale of 2.
    shadow_->setScale(size.width / shadowTexture->width());
    shadow_->setTouchable(false);
    shadowY_ = size.height / 2 - kShadowRaise;
    shadow_->setY(shadowY_);

    container_ = addChild(std::make_shared<display::Container3D>());
    // The pivot in the middle of the bounds makes the contents tilt and turn about their centre,
    // even if the bounds do not start at 0.
    contents_->setPivot(size.x + size.width / 2, size.y + size.height / 2);
    container_->addChild(contents_);
    containerY_ = -shadowTexture->height();
    container_->setY(containerY_);
    container_->setRotationX(START_ROTATION_X);
    container_->setRotationY(swayAngle());

    addEventListener(display::Event::TOUCH, [this](display::Event& e) { onTouch(static_cast<display::TouchEvent&>(e)); });
}

double Presenter3D::swayAngle() const
{
    // Seconds 0, 2, 4 and 6 give 0, 0.2, 0 and -0.2 radians; at 8 the swing repeats.
    return START_ROTATION_Y + SWAY_ANGLE * std::sin(2 * kPi * elapsedTime_ / SWAY_PERIOD);
}

void Presenter3D::advanceTime(double passedSeconds)
{
    // Runs before the check because the settling tween needs it to finish; its completion clears
    // settling_, and the swing resumes in the same call.
    juggler_.advanceTime(passedSeconds);
    // A finger, or the settling after one, holds the swing where it was.
    if (numTouches_ > 0 || settling_)
        return;
    elapsedTime_ += passedSeconds;
    container_->setRotationY(swayAngle());
}

void Presenter3D::onTouch(display::TouchEvent& event)
{
    for (display::Touch* touch : event.getTouches(this)) {
        switch (touch->phase()) {
        case display::TouchPhase::Began:
            ++numTouches_;
            settling_ = false;
            juggler_.removeTweens(container_.get());
            break;
        case display::TouchPhase::Moved: {
            display::Point movement = touch->movement(nullptr);
            // A movement of 60 in y adds 0.1 radians of tilt; one of 40 in x takes 0.1 off the
            // turn.
            container_->setRotationX(container_->rotationX() + movement.y * TILT_PER_POINT);
            container_->setRotationY(container_->rotationY() - movement.x * TURN_PER_POINT);
            break;
        }
        case display::TouchPhase::Ended:
            // A lift without a counted start is ignored, so the count does not fall below 0. With
            // two fingers down, the first lift leaves 1 and settling waits for the second.
            if (numTouches_ == 0 || --numTouches_ > 0)
                break;
            // elapsedTime_ has stood still since the touch, so swayAngle() below is the very angle
            // the swing resumes from and nothing jumps.
            settling_ = true;
            juggler_.tween(container_, ANIM_TIME, display::Transitions::EASE_OUT)
                ->animate({container_, &display::Container3D::rotationX, &display::Container3D::setRotationX},
                          START_ROTATION_X)
                .animate({container_, &display::Container3D::rotationY, &display::Container3D::setRotationY}, swayAngle())
                .onComplete([this] { settling_ = false; });
            break;
        default: break;
        }
    }
}

void Presenter3D::stopTweens()
{
    juggler_.removeTweens(container_.get());
    juggler_.removeTweens(shadow_.get());
    // A removed tween no longer gets to clear the flag; left set, it would hold the swing in
    // advanceTime().
    settling_ = false;
}

void Presenter3D::reveal(std::function<void()> onComplete)
{
    stopTweens();
    // The start pose is set outright, so a reveal looks the same after a conceal or in the middle
    // of one.
    container_->setY(containerY_ - kRevealRise);
    container_->setAlpha(0);
    container_->setRotationX(-kDroppedTilt);
    shadow_->setY(shadowY_ - kRevealShadowRise);
    shadow_->setAlpha(0);
    juggler_.tween(container_, ANIM_TIME, display::Transitions::EASE_OUT)
        ->animate(display::DisplayProperty::Y, containerY_)
        .fadeTo(1)
        .animate({container_, &display::Container3D::rotationX, &display::Container3D::setRotationX}, START_ROTATION_X)
        .onComplete(std::move(onComplete));
    juggler_.tween(shadow_, ANIM_TIME, display::Transitions::EASE_OUT)->animate(display::DisplayProperty::Y, shadowY_).fadeTo(1);
}

void Presenter3D::conceal(std::function<void()> onComplete)
{
    stopTweens();
    juggler_.tween(container_, ANIM_TIME, display::Transitions::EASE_IN)
        ->animate(display::DisplayProperty::Y, containerY_ + kConcealDrop)
        .fadeTo(0)
        .animate({container_, &display::Container3D::rotationX, &display::Container3D::setRotationX}, kDroppedTilt)
        .onComplete(std::move(onComplete));
    // The shadow's opacity goes from 1 to -0.5, so it passes zero after two thirds of the change.
    juggler_.tween(shadow_, ANIM_TIME, display::Transitions::EASE_IN)
        ->animate(display::DisplayProperty::Y, shadowY_ + kConcealShadowDrop)
        .fadeTo(kConcealShadowAlpha);
}

double Presenter3D::shadowAlpha() const
{
    return shadow_->alpha();
}

void Presenter3D::setShadowAlpha(double alpha)
{
    shadow_->setAlpha(alpha);
}

void Presenter3D::dispose()
{
    juggler_.purge();
    Container::dispose();
}

} // namespace game

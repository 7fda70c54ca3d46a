#pragma once

#include "platform/display/anim/Juggler.h"
#include "platform/display/scene/Container.h"

#include <functional>
#include <memory>

namespace display {
class Container3D;
class Image;
class LightStyle;
class TouchEvent;
}

// The stage of a 3D object on offer (the shop's image pack): the object stands tilted
// towards the viewer above a soft shadow and sways slowly about its vertical axis, by
// ±SWAY_ANGLE every SWAY_PERIOD seconds, while no finger is on it. A finger tilts and
// turns it (dy / 600 and −dx / 400 radians per point moved); when the finger lifts it
// settles back in ANIM_TIME and sways on from where it was. reveal drops the object in
// from above, conceal drops it away below.
//
// The swing's time is passed in at creation, so a rebuilt presenter continues the
// swing of the one before. Everything moves on the presenter's own clock, advanced by
// its owner (advanceTime): an owner that stops advancing it stops the sway. Loop
// thread only.

namespace game {

class Presenter3D : public display::Container {
public:
    static constexpr double START_ROTATION_X = -0.15;
    static constexpr double START_ROTATION_Y = 0;
    static constexpr double ANIM_TIME = 0.4;
    static constexpr double SWAY_ANGLE = 0.2;
    static constexpr double SWAY_PERIOD = 8;
    static constexpr double SHADOW_ALPHA = 0.65;
    static constexpr double TILT_PER_POINT = 1.0 / 600;
    static constexpr double TURN_PER_POINT = 1.0 / 400;

    explicit Presenter3D(std::shared_ptr<display::DisplayObject> contents, double elapsedTime = 0);

    void reveal(std::function<void()> onComplete);
    void conceal(std::function<void()> onComplete);
    void advanceTime(double passedSeconds);

    // Seconds of swinging so far.
    double elapsedTime() const { return elapsedTime_; }
    double shadowAlpha() const;
    void setShadowAlpha(double alpha);
    display::Container3D& container() const { return *container_; }
    const std::shared_ptr<display::DisplayObject>& contents() const { return contents_; }

    // What lights the shop's image pack: ambient 0.3, diffuse 0.7, specular 0.3,
    // shininess 18.
    static std::shared_ptr<display::LightStyle> createDefaultLightStyle();

    void dispose() override;

private:
    void onTouch(display::TouchEvent& event);
    double swayAngle() const;
    void stopTweens();

    std::shared_ptr<display::DisplayObject> contents_;
    std::shared_ptr<display::Container3D> container_;
    // Holds the shadow's picture, so that its own opacity runs from 0 to 1.
    std::shared_ptr<display::Container> shadow_;
    display::Juggler juggler_;
    double elapsedTime_;
    int numTouches_ = 0;
    bool settling_ = false;
    double containerY_;
    double shadowY_;
};

} // namespace game

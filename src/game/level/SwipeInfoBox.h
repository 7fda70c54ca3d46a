#pragma once

#include "platform/display/anim/Animatable.h"
#include "platform/display/anim/Juggler.h"
#include "platform/display/scene/Container.h"
#include "platform/display/scene/Image.h"

#include <memory>
#include <string>

// A tutorial hint on a white card: a swipe icon that keeps showing the gesture (slide
// 35 points over 1 s, rest 0.8 s, hop back in 0.4 s) above a short text. The
// animation runs on the box's own clock, advanced by whoever holds the box (the
// tutorial layer's clock); loop thread only.

namespace game {

class SwipeInfoBox : public display::Container, public display::Animatable {
public:
    static constexpr const char* DIRECTION_LEFT = "left";
    static constexpr const char* DIRECTION_RIGHT = "right";
    static constexpr double CARD_WIDTH = 170;
    static constexpr double TEXT_WIDTH = 140;
    static constexpr double PADDING = 15;
    static constexpr double SWIPE_DISTANCE = 35;

    SwipeInfoBox(std::string direction, const std::string& text);
    static std::shared_ptr<SwipeInfoBox> createWithDirectionLeft(const std::string& text);
    static std::shared_ptr<SwipeInfoBox> createWithDirectionRight(const std::string& text);

    const std::string& direction() const { return direction_; }
    const display::Image& icon() const { return *icon_; }
    void advanceTime(double passedSeconds) override { clock_.advanceTime(passedSeconds); }
    void dispose() override;

private:
    void startCycle();

    std::string direction_;
    display::Juggler clock_;
    std::shared_ptr<display::Image> icon_;
    double startX_ = 0;
    double iconY_ = 0;
};

} // namespace game

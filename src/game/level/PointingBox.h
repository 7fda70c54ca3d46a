#pragma once

#include "platform/display/anim/Animatable.h"
#include "platform/display/scene/Container.h"
#include "platform/display/scene/Image.h"
#include "platform/display/text/TextField.h"

#include <memory>
#include <string>

// A tutorial hint that points at something: a text on a white card whose height is a
// whole number of 32-point steps, and an arrow that sticks out of one corner of the
// card, pulsing between 40 and 50 points long (the part under the card is hidden by
// it). advanceTime drives the pulse; loop thread only.

namespace game {

class PointingBox : public display::Container, public display::Animatable {
public:
    static constexpr const char* DIR_UP_LEFT = "upLeft";
    static constexpr const char* DIR_UP_RIGHT = "upRight";
    static constexpr const char* DIR_DOWN_LEFT = "downLeft";
    static constexpr const char* DIR_DOWN_RIGHT = "downRight";
    static constexpr double TEXT_PADDING = 32;
    static constexpr double HEIGHT_STEP = 32;
    static constexpr double CORNER_INSET = 16;

    PointingBox(const std::string& text, std::string direction, double maxWidth = 280);

    const std::string& direction() const { return direction_; }
    double boxWidth() const { return label_->boxWidth(); }
    double boxHeight() const { return label_->boxHeight(); }
    const display::Image& pointer() const { return *pointer_; }
    void advanceTime(double passedSeconds) override;

private:
    std::string direction_;
    std::shared_ptr<display::TextField> label_;
    std::shared_ptr<display::Image> pointer_;
    double elapsed_ = 0;
};

} // namespace game

/*
 * Sizes a card around its text once, in the constructor, and hangs an arrow from the corner that
 * the direction names. After that only the arrow's length changes, as a function of the time
 * summed up in advanceTime.
 */
#include "game/level/PointingBox.h"

#include "game/base/Helpers.h"
#include "game/data/Config.h"
#include "game/data/Assets.h"
#include "game/kit/DisplayText.h"
#include "game/kit/KitHelpers.h"

#include <cmath>
#include <numbers>

namespace game {

namespace {
constexpr double kInitialPointerLength = 40;
}

PointingBox::PointingBox(const std::string& text, std::string direction, double maxWidth)
    : direction_(std::move(direction)), pointer_(std::make_shared<display::Image>(Assets::getTexture("big-arrow-right")))
{
    label_ = makeTextField(maxWidth - TEXT_PADDING, 10000, text, Config::TEXT_FORMAT_TINY_LIGHT);
    display::Rectangle laidOut = label_->textBounds();
    // The height is rounded up to whole steps: text 70 points high gives ceil(70 / 32) = 3 steps,
    // so 96 points.
    double height = std::ceil(laidOut.height / HEIGHT_STEP) * HEIGHT_STEP;
    label_->setSize(laidOut.width + TEXT_PADDING, height);

    double width = label_->boxWidth();
    // The arrow's nine-slice grid comes with its texture: only its shaft stretches.
    double pointerHeight = pointer_->height();
    pointer_->resize(kInitialPointerLength, pointerHeight);
    // The pivot is the middle of the arrow's tail, so turning and stretching leave the tail fixed
    // inside the card's corner.
    pointer_->setPivot(0, pointerHeight / 2);
    const double pi = std::numbers::pi;
    bool left = direction_ == DIR_UP_LEFT || direction_ == DIR_DOWN_LEFT;
    bool up = direction_ == DIR_UP_LEFT || direction_ == DIR_UP_RIGHT;
    pointer_->setPosition(left ? CORNER_INSET : width - CORNER_INSET, up ? CORNER_INSET : height - CORNER_INSET);
    // Clockwise, with y growing downwards.
    double degrees = direction_ == DIR_UP_LEFT ? 225 : direction_ == DIR_UP_RIGHT ? 315 : direction_ == DIR_DOWN_LEFT ? 135 : 45;
    pointer_->setRotation(degrees * pi / 180);

    // Added before the card, so that the card covers the tail.
    addChild(pointer_);
    addChild(KitHelpers::createRoundedQuad(width, height));
    addChild(label_);
}

void PointingBox::advanceTime(double passedSeconds)
{
    elapsed_ += passedSeconds;
    // The length is 50 at time 0, 40 after about 1.05 s (pi / 3) and 50 again after about 2.09 s.
    pointer_->resize(45 + 5 * std::cos(3 * elapsed_), pointer_->quadHeight());
}

} // namespace game

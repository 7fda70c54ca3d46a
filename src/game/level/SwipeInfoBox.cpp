/*
 * Lays out an icon above a text on a card and repeats the icon's movement without end. Each cycle
 * puts the icon back at its start, queues the slide, the hop and the next cycle on the box's
 * clock, and so keeps itself going as long as advanceTime is called.
 */
#include "game/level/SwipeInfoBox.h"

#include "game/base/Helpers.h"
#include "game/data/Config.h"
#include "game/data/Assets.h"
#include "game/kit/Animations.h"
#include "game/kit/DisplayText.h"
#include "game/kit/KitHelpers.h"

#include <cmath>

namespace game {

namespace {
constexpr double kSlideTime = 1;
constexpr double kRestTime = 0.8;
constexpr double kHopTime = 0.4;
constexpr double kHopHeight = 10;
} // namespace

// The icon's texture name is read from direction_, which works because direction_ is declared, and
// so initialized, before icon_.
SwipeInfoBox::SwipeInfoBox(std::string direction, const std::string& text)
    : direction_(std::move(direction)), icon_(std::make_shared<display::Image>(Assets::getTexture("swipe-" + direction_)))
{
    icon_->setColor(display::Color::BLACK);
    auto label = makeTextField(TEXT_WIDTH, 0, text, Config::TEXT_FORMAT_TINY_LIGHT);
    label->setAutoSize(display::TextAutoSize::Vertical);
    // The 2.6 paddings are 39 points: 15 above the icon, 15 below the text and the remaining 9
    // between them.
    double cardHeight = icon_->height() + label->height() + 2.6 * PADDING;
    addChild(KitHelpers::createRoundedQuad(CARD_WIDTH, cardHeight));

    icon_->setPosition(std::floor((CARD_WIDTH - icon_->width()) / 2), PADDING);
    iconY_ = icon_->y();
    addChild(icon_);
    label->setPosition(PADDING, cardHeight - PADDING - label->height());
    addChild(label);

    double d = direction_ == DIRECTION_RIGHT ? SWIPE_DISTANCE : -SWIPE_DISTANCE;
    // Starting half the distance back centres the slide on the card: an icon at x = 60 swiping
    // right runs from 42.5 to 77.5.
    startX_ = icon_->x() - d / 2;
    startCycle();
}

std::shared_ptr<SwipeInfoBox> SwipeInfoBox::createWithDirectionLeft(const std::string& text)
{
    return std::make_shared<SwipeInfoBox>(DIRECTION_LEFT, text);
}

std::shared_ptr<SwipeInfoBox> SwipeInfoBox::createWithDirectionRight(const std::string& text)
{
    return std::make_shared<SwipeInfoBox>(DIRECTION_RIGHT, text);
}

void SwipeInfoBox::dispose()
{
    // The queued calls hold a bare this, so they are dropped before the container is disposed.
    clock_.purge();
    Container::dispose();
}

void SwipeInfoBox::startCycle()
{
    double d = direction_ == DIRECTION_RIGHT ? SWIPE_DISTANCE : -SWIPE_DISTANCE;
    icon_->setPosition(startX_, iconY_);
    clock_.tween(icon_, kSlideTime, display::Transitions::EASE_IN_OUT)->animate(display::DisplayProperty::X, startX_ + d);
    clock_.delayedCall(kSlideTime + kRestTime, [this] {
        clock_.tween(icon_, kHopTime)->animate(display::DisplayProperty::X, startX_);
        clock_.tween(icon_, kHopTime, Animations::JUMP)->animate(display::DisplayProperty::Y, iconY_ - kHopHeight);
    });
    // One cycle lasts 1 + 0.8 + 0.4 = 2.2 s; the next begins when the hop back is due to end.
    clock_.delayedCall(kSlideTime + kRestTime + kHopTime, [this] { startCycle(); });
}

} // namespace game

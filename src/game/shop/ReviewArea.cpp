/*
 * Stacks cards around the pack's place, then moves them in two timed phases on its own juggler:
 * organizeCards() lifts and lands them, wipe() slides them off. A phase queues its tweens at once
 * with staggered delays and hangs the completion on the one that ends last. cards_ keeps the order
 * of adding, while the first card lies on top. With no cards, both phases call back at once
 * without an event.
 */
#include "game/shop/ReviewArea.h"

#include "game/base/Helpers.h"
#include "game/shop/ImageCard.h"
#include "platform/display/anim/Tween.h"

#include <cmath>
#include <numbers>

namespace game {

namespace {
constexpr double kUpright = std::numbers::pi / 2;
constexpr double kLiftTurnVariance = 0.1;
constexpr int kLiftOffsetY = 5;
constexpr int kLiftOffsetX = 30;

// The margin between the columns and the height the cards are lifted to: roomier when
// the area has room for it.
struct Spacing {
    double margin = 5;
    double liftHeight = 100;
};
} // namespace

ReviewArea::ReviewArea(double width, double height) : width_(width), height_(height) {}

void ReviewArea::addCard(std::shared_ptr<ImageCard> card, double startY, double scale)
{
    card->setPivot(card->cardWidth() / 2, card->cardHeight() / 2);
    card->setScale(scale);
    card->setGrayValue(255 - GRAY_STEP * int(cards_.size()));
    card->setRotation(kUpright + Helpers::getRandomNumber(-START_TURN_VARIANCE, START_TURN_VARIANCE));
    // startY counts from the top edge, while y = 0 is the middle: 150 in an area 400 high becomes
    // -50, give or take 10.
    card->setPosition(Helpers::getRandomInt(-START_OFFSET, START_OFFSET),
                      startY - height_ / 2 + Helpers::getRandomInt(-START_OFFSET, START_OFFSET));
    addChildAt(card, 0);
    cards_.push_back(std::move(card));
}

void ReviewArea::organizeCards(std::function<void()> onComplete, double startDelay)
{
    const int n = int(cards_.size());
    if (n == 0) {
        if (onComplete)
            onComplete();
        return;
    }
    organizing_ = true;
    const double w = cards_.front()->cardWidth();
    const double h = cards_.front()->cardHeight();
    Spacing spacing;
    // Five cards 100 high need more than 3 * 105 = 315 of height for the roomier layout.
    if (width_ > 2 * w + 15 && height_ > std::ceil(n / 2.0) * (h + 5))
        spacing = {15, 180};
    const double step = (h + spacing.margin) / 2;
    // Neighbours in a column are two steps apart, one card height plus the margin. Five cards 100
    // high with a margin of 5 have a step of 52.5 and centres from -105 to 105.
    const double firstY = -std::floor(n / 2.0) * step;

    for (int i = 0; i < n; ++i) {
        // The lowest card of the stack, added last, moves first.
        const std::shared_ptr<ImageCard>& card = cards_[std::size_t(n - 1 - i)];
        const double liftDelay = startDelay + i * LIFT_STAGGER;
        juggler_.tween(card, LIFT_TIME, display::Transitions::EASE_IN_OUT)
            ->rotateTo(kUpright + Helpers::getRandomNumber(-kLiftTurnVariance, kLiftTurnVariance))
            .animate(display::DisplayProperty::Y, -spacing.liftHeight + Helpers::getRandomInt(-kLiftOffsetY, kLiftOffsetY))
            .animate(display::DisplayProperty::X, card->x() + Helpers::getRandomInt(-kLiftOffsetX, kLiftOffsetX))
            .scaleTo(1)
            .setDelay(liftDelay);
        // Landing runs in reverse order and starts once the card's own lift has ended, so the two
        // tweens do not overlap. Of five cards without a start delay, i = 4 lands from 0.75 to
        // 1.25 s and i = 0 from 1.25 to 1.75 s, which is why i = 0 carries the completion.
        display::Tween& land = *juggler_.tween(card, LAND_TIME, display::Transitions::EASE_IN_OUT);
        land.rotateTo(0)
            .animate(display::DisplayProperty::X, (i % 2 == 1 ? 1 : -1) * (w + spacing.margin) / 2)
            .animate(display::DisplayProperty::Y, firstY + i * step)
            .animate({card, &ImageCard::grayValue, &ImageCard::setGrayValue}, 255)
            .setDelay(liftDelay + LIFT_TIME + (n - 1 - i) * LAND_STAGGER);
        if (i == 0)
            land.onComplete([this, onComplete] {
                // Cleared before the event, so listeners already see isOrganizing() as false.
                organizing_ = false;
                dispatchEventWith(ORGANIZE_COMPLETE);
                if (onComplete)
                    onComplete();
            });
    }
}

void ReviewArea::wipe(std::function<void()> onComplete)
{
    const int n = int(cards_.size());
    if (n == 0) {
        if (onComplete)
            onComplete();
        return;
    }
    wiping_ = true;
    for (int i = 0; i < n; ++i) {
        const std::shared_ptr<ImageCard>& card = cards_[std::size_t(i)];
        display::Tween& slide = *juggler_.tween(card, WIPE_TIME, display::Transitions::EASE_IN_BACK);
        slide.animate(display::DisplayProperty::X, card->x() < 0 ? -WIPE_DISTANCE : WIPE_DISTANCE)
            .fadeTo(0)
            .setDelay(i * WIPE_STAGGER);
        // Equal slide times make the last card in the list end last: a fifth card starts at 0.4 s
        // and ends at 0.9 s.
        if (i == n - 1)
            slide.onComplete([this, onComplete] {
                wiping_ = false;
                dispatchEventWith(WIPE_COMPLETE);
                if (onComplete)
                    onComplete();
            });
    }
}

void ReviewArea::advanceTime(double passedSeconds)
{
    juggler_.advanceTime(passedSeconds);
}

void ReviewArea::dispose()
{
    // Goes first, so that no queued completion is left to run on a disposed area.
    juggler_.purge();
    cards_.clear();
    Container::dispose();
}

} // namespace game

/*
 * Lays overlapping strips over the area and times a pull for each on one juggler, so that the rows
 * follow one another and the last, as deep as the area, ends by dispatching COMPLETE.
 */
#include "game/shop/RippedPaperAnimation.h"

#include "game/data/Assets.h"
#include "game/shop/Strip.h"
#include "platform/display/anim/Tween.h"

namespace game {

RippedPaperAnimation::RippedPaperAnimation(double width, double height) : width_(width), height_(height) {}

double RippedPaperAnimation::start(int numRows, double timePerRow, double timeBetweenRows)
{
    // numRows must be at least 1; without a last row nothing would dispatch COMPLETE.
    const double rowHeight = height_ / numRows;
    for (int row = 0; row < numRows; ++row) {
        const bool last = row == numRows - 1;
        auto strip = std::make_shared<Strip>(width_, (row + 1) * rowHeight, last ? nullptr : Assets::getTexture("ripped-paper"));
        if (row % 2 == 0) {
            // Pulled from the right edge.
            strip->setScaleX(-1);
            // The negative scale draws the strip to the left of its origin, so the origin moves to
            // the right edge.
            strip->setX(width_);
        }
        addChild(strip);
        strips_.push_back(strip);
        display::Tween& pull = *juggler_.tween(strip, timePerRow, display::Transitions::EASE_IN);
        pull.animate({strip, &Strip::visibleRatio, &Strip::setVisibleRatio}, 1)
            .setDelay(row * (timePerRow + timeBetweenRows))
            .onStart([] { Assets::playSound("paper-rip"); });
        if (last)
            pull.onComplete([this] { dispatchEventWith(COMPLETE); });
    }
    // Equals the last pull's delay plus its own time: with the defaults 3 * 0.35 + 0.25 = 1.3 s.
    return numRows * timePerRow + (numRows - 1) * timeBetweenRows;
}

void RippedPaperAnimation::advanceTime(double passedSeconds)
{
    juggler_.advanceTime(passedSeconds);
}

void RippedPaperAnimation::dispose()
{
    juggler_.purge();
    strips_.clear();
    Container::dispose();
}

} // namespace game

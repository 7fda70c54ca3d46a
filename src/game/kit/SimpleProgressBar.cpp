/*
 * Lays the gauge line over the track line; a new ratio only changes the gauge's length, so 0.25 on
 * a bar of 100 gives 25.
 */
#include "game/kit/SimpleProgressBar.h"

#include <algorithm>

namespace game {

SimpleProgressBar::SimpleProgressBar(double width) : width_(width)
{
    addChild(std::make_shared<RoundLine>(width_, TRACK_THICKNESS, TRACK_COLOR, TRACK_ALPHA));
    gauge_ = addChild(std::make_shared<RoundLine>(0, GAUGE_THICKNESS, GAUGE_COLOR));
}

void SimpleProgressBar::setRatio(double ratio)
{
    ratio_ = std::clamp(ratio, 0.0, 1.0);
    gauge_->setLength(ratio_ * width_);
}

} // namespace game

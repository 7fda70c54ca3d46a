#pragma once

#include "game/kit/RoundLine.h"
#include "platform/display/scene/Container.h"

#include <memory>

// The launch screen's progress bar: a thin white track and the blue gauge over it,
// both lines with round caps, the origin at the left end of the bar. Sizes are screen
// pixels (it lives on the launch layer above the stage).
//
// The gauge is redrawn on every change of the ratio; at 0 it is a dot at the left end,
// at 1 it covers the track.

namespace game {

class SimpleProgressBar : public display::Container {
public:
    static constexpr double TRACK_THICKNESS = 2;
    static constexpr double GAUGE_THICKNESS = 10;
    static constexpr display::Rgb TRACK_COLOR = 0xFFFFFF;
    static constexpr double TRACK_ALPHA = 0.5;
    static constexpr display::Rgb GAUGE_COLOR = 0x0068A6;

    explicit SimpleProgressBar(double width = 100);

    double ratio() const { return ratio_; }
    // Clamped to 0..1.
    void setRatio(double ratio);
    double barWidth() const { return width_; }

private:
    double width_;
    double ratio_ = 0;
    std::shared_ptr<RoundLine> gauge_;
};

} // namespace game

#pragma once

#include "platform/display/geom/Color.h"
#include "platform/display/scene/Image.h"
#include "platform/display/styles/DistanceFieldStyle.h"

#include <memory>

// The game's ring: the distance-field texture "df-ring" drawn with a soft edge and a
// dark outline, tinted gold, its pivot at its centre. The markers of a level, the
// cover's ring stack and the ring counters are rings.

namespace game {

class Ring : public display::Image {
public:
    static constexpr display::Rgb COLOR = 0xFFC30B;
    static constexpr double SOFTNESS = 0.125;
    static constexpr double OUTLINE_WIDTH = 0.15;

    Ring();

    // The outline's colour.
    display::Rgb outerColor() const { return style_->outlineColor(); }
    void setOuterColor(display::Rgb color);

private:
    std::shared_ptr<display::DistanceFieldStyle> style_;
};

} // namespace game

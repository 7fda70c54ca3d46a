#pragma once

#include "platform/display/anim/Juggler.h"
#include "platform/display/scene/Container.h"

#include <memory>
#include <vector>

// The tear that opens an image pack: strips of torn paper pulled over the area row by
// row from the top, each one row deeper than the last, alternately from the right and
// the left edge, with the sound "paper-rip" for each pull. The last strip has no torn
// edge: it covers the whole area. "complete" follows when it has been pulled.
//
// It is a mask, not a picture: the trade page masks the pack with it, inverted, so
// the pack disappears wherever a strip lies.
//
// Its tweens run on its own clock, advanced by its owner (advanceTime); as a mask it
// is not part of the display tree. Loop thread only.

namespace game {

class Strip;

class RippedPaperAnimation : public display::Container {
public:
    static constexpr const char* COMPLETE = "complete";
    static constexpr int DEFAULT_NUM_ROWS = 4;
    static constexpr double DEFAULT_TIME_PER_ROW = 0.25;
    static constexpr double DEFAULT_TIME_BETWEEN_ROWS = 0.1;

    RippedPaperAnimation(double width, double height);

    // Returns the seconds until "complete".
    double start(int numRows = DEFAULT_NUM_ROWS, double timePerRow = DEFAULT_TIME_PER_ROW,
                 double timeBetweenRows = DEFAULT_TIME_BETWEEN_ROWS);
    void advanceTime(double passedSeconds);
    void dispose() override;

    double animationWidth() const { return width_; }
    double animationHeight() const { return height_; }
    // Top row first.
    const std::vector<std::shared_ptr<Strip>>& strips() const { return strips_; }

private:
    double width_;
    double height_;
    display::Juggler juggler_;
    std::vector<std::shared_ptr<Strip>> strips_;
};

} // namespace game

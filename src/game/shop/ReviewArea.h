#pragma once

#include "platform/display/anim/Juggler.h"
#include "platform/display/scene/Container.h"

#include <functional>
#include <memory>
#include <vector>

// Where the cards of a traded pack are laid out. They arrive as a loose stack at the
// pack's place (each added beneath the others, turned upright like the pack, a shade
// darker than the one before, a little askew); organizeCards lifts them out of the
// pack one after the other, the lowest first, and deals them into two staggered
// columns in full colour; wipe slides them out to both sides. "organizeComplete" and
// "wipeComplete" (not bubbling) say when each has ended.
//
// The area's origin is its centre. Everything runs on the area's own clock, advanced
// by the trade page. Loop thread only.

namespace game {

class ImageCard;

class ReviewArea : public display::Container {
public:
    static constexpr const char* ORGANIZE_COMPLETE = "organizeComplete";
    static constexpr const char* WIPE_COMPLETE = "wipeComplete";
    static constexpr int GRAY_STEP = 5;
    static constexpr double START_TURN_VARIANCE = 0.05;
    static constexpr int START_OFFSET = 10;
    static constexpr double LIFT_TIME = 0.65;
    static constexpr double LIFT_STAGGER = 0.025;
    static constexpr double LAND_TIME = 0.5;
    static constexpr double LAND_STAGGER = 0.15;
    static constexpr double WIPE_TIME = 0.5;
    static constexpr double WIPE_STAGGER = 0.1;
    static constexpr double WIPE_DISTANCE = 250;

    ReviewArea(double width, double height);

    // At the pack's height (y in the space of the area's top edge) and scale.
    void addCard(std::shared_ptr<ImageCard> card, double startY, double scale);
    // The lifting starts after startDelay seconds.
    void organizeCards(std::function<void()> onComplete, double startDelay);
    void wipe(std::function<void()> onComplete);
    void advanceTime(double passedSeconds);

    bool isOrganizing() const { return organizing_; }
    bool isWiping() const { return wiping_; }
    double areaWidth() const { return width_; }
    double areaHeight() const { return height_; }
    // In the order added.
    const std::vector<std::shared_ptr<ImageCard>>& cards() const { return cards_; }

    void dispose() override;

private:
    double width_;
    double height_;
    std::vector<std::shared_ptr<ImageCard>> cards_;
    display::Juggler juggler_;
    bool organizing_ = false;
    bool wiping_ = false;
};

} // namespace game

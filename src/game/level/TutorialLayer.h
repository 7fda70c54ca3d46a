#pragma once

#include "platform/display/anim/Juggler.h"
#include "platform/display/scene/Container.h"
#include "platform/display/scene/Quad.h"
#include "platform/display/text/TextField.h"

#include <functional>
#include <memory>

// The hints over the first level of a game session: swipe right to pause, swipe left
// to skip, use a wildcard, each only when the player has not done it yet, over a dimmed
// level, with "Touch anywhere to start." at the bottom. It never takes touches, so a
// touch reaches the level below, which then starts play.
//
// Built when first added to a parent. Its fades and the boxes' animations run on its
// own clock, which the level advances. Owned by the level until play starts; loop
// thread only.

namespace game {

class PointingBox;
class SwipeInfoBox;

// Which tips a tutorial shows.
struct TutorialTips {
    bool pause = false;     // swipe right to pause
    bool skip = false;      // swipe left to skip
    bool wildcard = false;  // tap a card
};

class TutorialLayer : public display::Container {
public:
    static constexpr double MARGIN = 35;
    static constexpr double FADE_TIME = 0.5;
    static constexpr double FADE_STAGGER = 0.1;
    static constexpr double BACKDROP_ALPHA = 0.5;

    TutorialLayer(double width, double height, const TutorialTips& tips);
    ~TutorialLayer() override;

    void fadeIn(std::function<void()> onComplete);
    void fadeOut(std::function<void()> onComplete);
    void advanceTime(double passedSeconds) { clock_.advanceTime(passedSeconds); }
    // The level changed size: the boxes keep to their places (the wildcard tip keeps
    // the width it was made with).
    void setSize(double width, double height);

    // Null for the boxes not shown (and before the layer is built).
    const std::shared_ptr<SwipeInfoBox>& pauseBox() const { return pauseBox_; }
    const std::shared_ptr<SwipeInfoBox>& skipBox() const { return skipBox_; }
    const std::shared_ptr<PointingBox>& wildcardBox() const { return wildcardBox_; }
    const std::shared_ptr<display::TextField>& startHint() const { return startHint_; }
    const std::shared_ptr<display::Quad>& backdrop() const { return backdrop_; }

    void dispose() override;

private:
    void build();
    void place();

    double width_;
    double height_;
    bool showPauseInfo_;
    bool showSkipInfo_;
    bool showWildcardInfo_;
    display::Juggler clock_;
    std::shared_ptr<display::Quad> backdrop_;
    std::shared_ptr<SwipeInfoBox> pauseBox_;
    std::shared_ptr<SwipeInfoBox> skipBox_;
    std::shared_ptr<PointingBox> wildcardBox_;
    std::shared_ptr<display::TextField> startHint_;
    display::ScopedListener onAdded_;
};

} // namespace game

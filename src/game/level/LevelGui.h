#pragma once

#include "platform/display/anim/Juggler.h"
#include "platform/display/scene/Container.h"
#include "platform/display/text/TextField.h"

#include <memory>
#include <vector>

// The level's heads-up display: a strip along the border between the level's two
// images with the wildcard cards on a bar at the left, the score on a bar at the right
// and the time bar between them. Its origin is the strip's left end on its centre line.
//
// It shows the level's time limit and rest time (in its TimeBar) and the wildcard count
// (-1: unlimited, shown as one card that comes back after every use), which the level's
// rules keep, and holds the score, which it counts up. Bubbling events:
// "wildcardTriggered" when a card is tapped, "scoreChanged" with the new score.
//
// advanceTime runs its animations (pulses, cards, bar widths) on its own clock, which
// the level advances. Owned by the level; loop thread only.

namespace game {

class RoundedBar;
class TimeBar;

class LevelGui : public display::Container {
public:
    static constexpr const char* WILDCARD_TRIGGERED = "wildcardTriggered";
    static constexpr const char* SCORE_CHANGED = "scoreChanged";
    static constexpr double CARD_SPACING = 12;
    // A press on a card ends when the finger leaves this far above or below the line.
    static constexpr double MAX_CARD_DRAG = 50;

    explicit LevelGui(double width);
    ~LevelGui() override;

    // Seconds; negative: no time limit (no time bar).
    double totalTime() const;
    void setTotalTime(double value);
    // -1 without a time bar; setting it then does nothing.
    double restTime() const;
    void setRestTime(double value);
    bool infiniteTime() const { return timeBar_ == nullptr; }

    int numWildcards() const { return numWildcards_; }
    void setNumWildcards(int value);
    bool infiniteWildcards() const { return numWildcards_ < 0; }
    void consumeWildcardAnimated();
    // A touch on the cards became a swipe: its end uses no wildcard.
    void abortTouches();

    int score() const { return score_; }
    void setScore(int value);
    void addScoreAnimated(int value, double animationTime = 0.5);
    bool scoreVisible() const;
    void setScoreVisible(bool visible);

    void advanceTime(double passedSeconds) { clock_.advanceTime(passedSeconds); }
    double barHeight() const;
    double hudWidth() const { return width_; }
    // The level changed width: the score stays at the right end, the time bar spans
    // what lies between the bars.
    void setHudWidth(double width);

    // For the level's tests and its own drawing order.
    const RoundedBar& leftBar() const { return *leftBar_; }
    const RoundedBar& rightBar() const { return *rightBar_; }
    const TimeBar* timeBar() const { return timeBar_.get(); }
    const display::TextField& scoreLabel() const { return *scoreLabel_; }
    // The cards that stand for wildcards left, in order; cards being used up are not.
    const std::vector<std::shared_ptr<display::TextField>>& liveCards() const { return liveCards_; }
    // Every card on the bar, also those still being used up.
    int numCardsShown() const { return cards_->numChildren(); }

    void dispose() override;

private:
    static double leftBarWidthFor(int numCards);
    std::shared_ptr<display::TextField> makeCard(int index) const;
    void setDisplayedScore(double value);
    void fitRightBar();
    void fitLeftBar();
    void updateTimeBarSpan();
    void onCardTouch(display::Event& event);
    void abortPress();

    double width_;
    display::Juggler clock_;
    std::shared_ptr<RoundedBar> leftBar_;
    std::shared_ptr<RoundedBar> rightBar_;
    std::shared_ptr<TimeBar> timeBar_;
    std::shared_ptr<display::TextField> scoreLabel_;
    std::shared_ptr<display::Container> cards_;
    // The cards that stand for wildcards left; a card being used up is no longer one.
    std::vector<std::shared_ptr<display::TextField>> liveCards_;
    int numWildcards_ = 0;
    int score_ = 0;
    double displayedScore_ = 0;
    bool abortTouches_ = false;
    display::ScopedListener cardTouches_;
};

} // namespace game

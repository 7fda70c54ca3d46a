/*
 * Keeps a strip of bars fitted to their contents: a new score or wildcard count changes the stored
 * value, then the text or the cards, then the bar's width, and ends in updateTimeBarSpan, which
 * fits the time bar into the room left over. The score is held twice: score_ takes the new value
 * at once, while displayedScore_ may run after it in a tween. The tweens sit on clock_, so they
 * stand still unless advanceTime is called. A tap on the cards only sends WILDCARD_TRIGGERED; the
 * count changes through consumeWildcardAnimated or setNumWildcards.
 */
#include "game/level/LevelGui.h"

#include "game/data/Config.h"
#include "game/kit/Animations.h"
#include "game/kit/DisplayText.h"
#include "game/level/RoundedBar.h"
#include "game/level/TimeBar.h"
#include "platform/display/input/TouchEvent.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace game {

namespace {
constexpr double kLeftBarInitialWidth = 30;
// Below the least width of 30 in fitRightBar, so that the constructor's first call finds the bar
// too narrow and also places the score label.
constexpr double kRightBarInitialWidth = 29;
constexpr double kScoreLabelWidth = 250;
constexpr double kCardsX = 4;
constexpr double kPulseScale = 1.15;
constexpr double kPulseTime = 0.1;
} // namespace

LevelGui::LevelGui(double width)
    : width_(width), leftBar_(std::make_shared<RoundedBar>(kLeftBarInitialWidth)),
      rightBar_(std::make_shared<RoundedBar>(kRightBarInitialWidth)), cards_(std::make_shared<display::Container>())
{
    double height = leftBar_->barHeight();
    leftBar_->setY(-height / 2);
    leftBar_->setTouchable(false);
    leftBar_->setVisible(false);
    addChild(leftBar_);

    // Turned by half a turn at the right edge, so that it grows leftwards.
    rightBar_->setRotation(std::numbers::pi);
    rightBar_->setPosition(width_, height / 2);
    rightBar_->setTouchable(false);
    addChild(rightBar_);

    scoreLabel_ = makeTextField(kScoreLabelWidth, height, "0", Config::TEXT_FORMAT_MEDIUM_LIGHT);
    scoreLabel_->setPivot(kScoreLabelWidth / 2, height / 2);
    scoreLabel_->setTouchable(false);
    addChild(scoreLabel_);

    cards_->setX(kCardsX);
    addChild(cards_);
    cardTouches_ = cards_->addEventListener(display::Event::TOUCH, [this](display::Event& e) { onCardTouch(e); });

    // Comes last because it needs the label and both bars: it writes the text, widens the right
    // bar and sets the label's x.
    setDisplayedScore(0);
}

LevelGui::~LevelGui() = default;

void LevelGui::setHudWidth(double width)
{
    width_ = width;
    rightBar_->setX(width_);
    scoreLabel_->setX(width_ - (rightBar_->barWidth() - 6) / 2);
    // The right end goes back to the full width first, because updateTimeBarSpan only pulls it
    // inwards while the score bar is visible; without this a wider strip would keep the old end.
    if (timeBar_)
        timeBar_->setRight(width_);
    updateTimeBarSpan();
}

void LevelGui::dispose()
{
    // The tweens go first, since their callbacks capture this and reach into the bars and cards.
    clock_.purge();
    cardTouches_.reset();
    Container::dispose();
}

double LevelGui::barHeight() const
{
    return leftBar_->barHeight();
}

// Time.

double LevelGui::totalTime() const
{
    return timeBar_ ? timeBar_->totalTime() : -1;
}

void LevelGui::setTotalTime(double value)
{
    if (value < 0) {
        if (timeBar_)
            removeChild(timeBar_, display::Dispose::Yes);
        timeBar_.reset();
        return;
    }
    if (!timeBar_) {
        timeBar_ = std::make_shared<TimeBar>(value, 0, width_);
        // Above the bars, below the texts: the texts share one draw call.
        addChildAt(timeBar_, childIndex(rightBar_.get()) + 1);
        updateTimeBarSpan();
    }
    timeBar_->setTotalTime(value);
}

double LevelGui::restTime() const
{
    return timeBar_ ? timeBar_->restTime() : -1;
}

void LevelGui::setRestTime(double value)
{
    if (timeBar_)
        timeBar_->setRestTime(value);
}

void LevelGui::updateTimeBarSpan()
{
    if (!timeBar_)
        return;
    // The time bar reaches 2 points into its neighbours so that no gap shows. With one card the
    // left bar is 36 wide and the time bar starts at 34.
    timeBar_->setLeft(leftBar_->visible() ? leftBar_->barWidth() - 2 : 0);
    if (rightBar_->visible()) {
        double limit = width_ - rightBar_->barWidth() + 2;
        if (timeBar_->currentBarRight() > limit)
            timeBar_->setRight(limit);
    } else {
        timeBar_->setRight(width_);
    }
}

// Score.

void LevelGui::setScore(int value)
{
    // A count-up still running would otherwise overwrite the value set below on the next advance.
    clock_.removeTweens(&displayedScore_);
    score_ = value;
    setDisplayedScore(value);
    dispatchEventWith(SCORE_CHANGED, display::Bubbles::Yes, score_);
}

void LevelGui::addScoreAnimated(int value, double animationTime)
{
    score_ += value;
    // Listeners get the final score now, before the label has counted up to it.
    dispatchEventWith(SCORE_CHANGED, display::Bubbles::Yes, score_);
    clock_.removeTweens(scoreLabel_.get());
    clock_.removeTweens(&displayedScore_);
    // A pulse cut off halfway leaves the label enlarged, and the new pulse must start from normal
    // size.
    scoreLabel_->setScale(1);
    if (animationTime <= 0) {
        setDisplayedScore(score_);
        return;
    }
    // A tiny allowance so that 0.3 / 0.1 counts as the 3 it stands for.
    int pulses = value > 50 ? std::max(1, int(animationTime / kPulseTime + 1e-9)) : 1;
    // Starts from whatever is displayed now, so a second gain during a count-up goes on from there
    // towards the new total.
    clock_.tween(&displayedScore_, animationTime)
        ->animate({[this] { return displayedScore_; }, [this](double v) { setDisplayedScore(v); }}, score_);
    // The pulses share the animation time: 100 points in 0.5 s give 5 pulses of 0.1 s, while 50
    // points give a single one of 0.5 s.
    clock_.tween(scoreLabel_, animationTime / pulses, Animations::JUMP)
        ->animate(display::DisplayProperty::Scale, kPulseScale)
        .setRepeatCount(pulses);
}

bool LevelGui::scoreVisible() const
{
    return rightBar_->visible();
}

void LevelGui::setScoreVisible(bool visible)
{
    rightBar_->setVisible(visible);
    scoreLabel_->setVisible(visible);
    updateTimeBarSpan();
}

void LevelGui::setDisplayedScore(double value)
{
    displayedScore_ = value;
    scoreLabel_->setText(std::to_string(static_cast<long long>(value)));
    fitRightBar();
    updateTimeBarSpan();
}

void LevelGui::fitRightBar()
{
    // The bar only grows: a shorter score keeps the width already reached. A text 40 wide needs
    // 66, which puts the label's centre 30 left of the right end.
    double needed = std::max(30.0, scoreLabel_->textBounds().width + 16 + 10);
    if (needed > rightBar_->barWidth()) {
        rightBar_->setWidth(needed);
        scoreLabel_->setX(width_ - (needed - 6) / 2);
    }
}

// Wildcards.

double LevelGui::leftBarWidthFor(int numCards)
{
    // Three cards give 3 * 12 + 24 = 60.
    return numCards * CARD_SPACING + 20 + 4;
}

std::shared_ptr<display::TextField> LevelGui::makeCard(int index) const
{
    double size = Config::MIN_TAPPABLE_SIZE;
    auto card = makeTextField(size, size, "?", Config::TEXT_FORMAT_MEDIUM_LIGHT);
    // The pivot in the middle puts the card on the centre line and lets it grow about its own
    // centre when used.
    card->setPivot(size / 2, size / 2);
    card->setX((index + 1) * CARD_SPACING);
    return card;
}

void LevelGui::setNumWildcards(int value)
{
    // consumeWildcardAnimated has already lowered the count, so passing the same number afterwards
    // leaves its running animation alone.
    if (value == numWildcards_)
        return;
    numWildcards_ = value;
    // An unlimited count still shows one card.
    std::size_t wanted = std::size_t(value < 0 ? 1 : value);
    while (liveCards_.size() > wanted) {
        cards_->removeChild(liveCards_.back(), display::Dispose::Yes);
        liveCards_.pop_back();
    }
    while (liveCards_.size() < wanted) {
        liveCards_.push_back(makeCard(int(liveCards_.size())));
        cards_->addChild(liveCards_.back());
    }
    fitLeftBar();
}

void LevelGui::fitLeftBar()
{
    if (liveCards_.empty()) {
        leftBar_->setVisible(false);
    } else {
        leftBar_->setWidth(leftBarWidthFor(int(liveCards_.size())));
        leftBar_->setVisible(true);
    }
    updateTimeBarSpan();
}

void LevelGui::consumeWildcardAnimated()
{
    if (numWildcards_ == 0 || liveCards_.empty())
        return;
    std::shared_ptr<display::TextField> card;
    if (infiniteWildcards()) {
        card = liveCards_.front();
    } else {
        // The card stops counting at once, so a quick second use takes the next one, but it stays
        // a child of cards_ until it has faded.
        card = liveCards_.back();
        liveCards_.pop_back();
        --numWildcards_;
        // With three cards the bar shrinks from 60 to 48. The delay of 0.25 s plus 0.5 s ends
        // together with the card's 0.75 s fade.
        clock_.tween(leftBar_, 0.5)
            ->animate({[this] { return leftBar_->barWidth(); }, [this](double v) { leftBar_->setWidth(v); }},
                      leftBarWidthFor(numWildcards_))
            .setDelay(0.25)
            .onUpdate([this] { updateTimeBarSpan(); });
    }
    // The unlimited card can be used again while still fading; the old tween must go and the card
    // start again from full size.
    clock_.removeTweens(card.get());
    card->setScale(1);
    card->setAlpha(1);
    bool restore = infiniteWildcards();
    // The callback must not keep the card alive; if the card is gone by then, it does nothing.
    std::weak_ptr<display::TextField> weakCard = card;
    clock_.tween(card, 0.75, display::Transitions::EASE_IN_BACK)
        ->scaleTo(3)
        .fadeTo(0)
        .onComplete([this, weakCard, restore] {
            auto used = weakCard.lock();
            if (!used)
                return;
            if (restore) {
                used->setScale(1);
                used->setAlpha(1);
            } else {
                cards_->removeChild(used, display::Dispose::Yes);
                // After the last card this hides the bar, which the tween had only narrowed to 24.
                fitLeftBar();
            }
        });
}

void LevelGui::onCardTouch(display::Event& event)
{
    auto& touchEvent = static_cast<display::TouchEvent&>(event);
    display::Touch* touch = touchEvent.getTouch(cards_.get());
    if (!touch)
        return;
    switch (touch->phase()) {
    case display::TouchPhase::Began:
        abortTouches_ = false;
        if (!liveCards_.empty())
            liveCards_.back()->setAlpha(0.5);
        break;
    case display::TouchPhase::Moved:
        // Measured in the strip's own coordinates, where y is 0 on the centre line, so the limit
        // holds above and below alike.
        if (!abortTouches_ && std::abs(touch->location(this).y) > MAX_CARD_DRAG)
            abortPress();
        break;
    case display::TouchPhase::Ended:
        if (abortTouches_)
            break;
        // Runs before the event so that the card has its full alpha back when a listener uses it
        // up. A cancelled touch gets this too, but sends no event.
        abortPress();
        if (!touch->cancelled())
            dispatchEventWith(WILDCARD_TRIGGERED, display::Bubbles::Yes);
        break;
    default:
        break;
    }
}

void LevelGui::abortPress()
{
    // Stays set until the next press begins, so later moves and the release of this touch are
    // ignored.
    abortTouches_ = true;
    if (!liveCards_.empty())
        liveCards_.back()->setAlpha(1);
}

void LevelGui::abortTouches()
{
    abortPress();
}

} // namespace game

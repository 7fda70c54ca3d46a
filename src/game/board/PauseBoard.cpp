/*
 * Lays out a board of buttons, ring counter, title, summary and score info, and plays the end of a
 * session on it. The conclusion runs from concludeSession through setNumRingsAnimated and
 * finishCounting to showLeaderboard, chained by tweens and delayed calls on clock_, so nothing in
 * it moves unless advanceTime is called. positionLocked_ is set at the start of that chain and
 * cleared once the leaderboard is in place or removeLeaderboard cuts the chain short. Changes of
 * size, score info and trade info end in updateContents, which chooses the vertical position by
 * whether leaderboardGroup_ exists.
 */
#include "game/board/PauseBoard.h"

#include "game/base/Helpers.h"
#include "game/board/LeaderboardBox.h"
#include "game/board/RingCounter.h"
#include "game/board/ScoreInfo.h"
#include "game/board/SummaryBox.h"
#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/data/GameMode.h"
#include "game/kit/Animations.h"
#include "game/kit/BackButton.h"
#include "game/kit/DirectionalButton.h"
#include "game/kit/DisplayText.h"
#include "game/kit/KitHelpers.h"
#include "game/kit/Ring.h"
#include "game/kit/TextButton.h"
#include "game/modals/InputDialog.h"
#include "game/modals/ModalHost.h"
#include "platform/display/anim/Tween.h"
#include "platform/display/events/Event.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/scene/Image.h"
#include "platform/display/text/TextField.h"

#include <algorithm>

namespace game {

namespace {
// Buttons and the ring counter keep this far from the board's edges.
constexpr double kEdgeMargin = 15;
constexpr double kExitButtonX = 7.5;
constexpr double kTitleHeight = 28;
constexpr double kLineGap = 4;
// The ring mask reaches this far past the board's right edge, where the rings come from.
constexpr double kRingMaskOverhang = 40;

// Counting rings.
constexpr int kMaxFlyingRings = 75;
constexpr int kMaxSwishes = 5;
constexpr double kMaxCountTime = 2;
constexpr double kMaxRingInterval = 0.075;
constexpr double kCounterDelay = 0.7;
constexpr double kFlightTime = 0.7;
constexpr double kNothingToCountDelay = 0.01;
// A sound due this long ago is left out: more than any frame, less than a level's start.
constexpr double kLateSoundLimit = 0.1;

// The leaderboard's entrance.
constexpr double kUnveilTime = 0.75;
constexpr double kUnveilStartHeight = 3;
constexpr double kLeaderboardGap = 40;

// Trade info.
constexpr double kTradeGap = 10;
constexpr double kTradeBandOverhang = 150;
constexpr double kTradeBelowCounter = 35;
constexpr double kBounceHeight = 20;
constexpr double kShadowWidth = 0.6;
constexpr double kShadowRaise = 2.5;
constexpr double kShadowAlpha = 0.33;
} // namespace

// The order matters: the score info is placed by the summary's height, the trade info by the ring
// counter, and updateContents reads the positions of nearly all of them, so it comes last.
PauseBoard::PauseBoard(GameMode& gameMode, double width, double height, int numPlayableImages, int numOwnedRings)
    : gameMode_(gameMode), width_(width), height_(height), contentWidth_(width - 2 * PADDING),
      numPlayableImages_(numPlayableImages), numOwnedRings_(numOwnedRings)
{
    TextFormat buttonFormat = Config::TEXT_FORMAT_SMALL_REGULAR;

    exitButton_ = std::make_shared<BackButton>(Config::getText("exitToMenu"));
    exitButton_->setFormat(buttonFormat);
    exitButton_->setColor(Config::LINK_COLOR);
    exitButton_->setPosition(kExitButtonX, kEdgeMargin);
    listeners_ += exitButton_->addEventListener(display::Event::TRIGGERED, [this](display::Event&) { onExit(); });
    addChild(exitButton_);

    continueButton_ = std::make_shared<DirectionalButton>(Config::getText("continueGame"), DirectionalButton::RIGHT);
    continueButton_->setFormat(buttonFormat);
    continueButton_->setColor(Config::LINK_COLOR);
    listeners_ +=
        continueButton_->addEventListener(display::Event::TRIGGERED, [this](display::Event&) { onContinue(); });
    addChild(continueButton_);
    placeContinueButton();

    ringCounter_ = std::make_shared<RingCounter>(numOwnedRings_);
    // The counter's origin lies left of its ring, so only the ring's side is subtracted; the
    // number grows to the left and never shifts the ring.
    ringCounter_->setPosition(width_ - kEdgeMargin - ringCounter_->rightWidth(), kEdgeMargin);
    ringCounter_->setTouchable(false);
    addChild(ringCounter_);

    contents_ = std::make_shared<display::Container>();
    contents_->setX(PADDING);
    addChild(contents_);

    title_ = makeTextField(contentWidth_, kTitleHeight, "Title", Config::TEXT_FORMAT_BIG_REGULAR,
                           display::HorizontalAlign::Left);
    title_->setTouchable(false);
    contents_->addChild(title_);

    titleLine_ = KitHelpers::createLine(contentWidth_, LINE_TYPE);
    titleLine_->setY(kTitleHeight + kLineGap);
    contents_->addChild(titleLine_);

    summaryBox_ = std::make_shared<SummaryBox>(contentWidth_, gameMode_.canFail(), gameMode_.hasScores());
    summaryBox_->setY(kTitleHeight + VERTICAL_SPACING);
    contents_->addChild(summaryBox_);

    scoreInfo_ = ScoreInfo::create(gameMode_, width_, PADDING, numPlayableImages);
    // The score info is made for the full board width, so it steps back by PADDING to start at the
    // board's left edge, not at that of the contents.
    scoreInfo_->setPosition(-PADDING, summaryBottom() + PADDING);
    contents_->addChild(scoreInfo_);

    // Rings fly above the title line only: the mask's bottom edge is the line.
    ringLayer_ = std::make_shared<display::Container>();
    ringLayer_->setY(titleLine_->y());
    ringLayer_->setTouchable(false);
    // The layer starts PADDING inside the board, so width_ - PADDING reaches exactly the board's
    // right edge before the overhang is added.
    auto ringMask = KitHelpers::createQuad(width_ - PADDING + kRingMaskOverhang, height_ / 2);
    ringMask->setY(-height_ / 2);
    ringLayer_->setMask(ringMask);
    contents_->addChild(ringLayer_);

    buildTradeInfo();
    updateContents();
}

PauseBoard::~PauseBoard() = default;

void PauseBoard::setSize(double width, double height)
{
    // True for any change of width, a narrower board included.
    bool wider = width != width_;
    width_ = width;
    height_ = height;
    contentWidth_ = width - 2 * PADDING;
    placeContinueButton();
    if (wider) {
        ringCounter_->setX(width_ - kEdgeMargin - ringCounter_->rightWidth());
        title_->setWidth(contentWidth_);
        titleLine_->resize(contentWidth_, titleLine_->quadHeight());
        summaryBox_->setRowWidth(contentWidth_);
        // The score info and the trade hint are made again for the width; the score
        // info keeps what it showed.
        auto shown = std::dynamic_pointer_cast<ScoreInfo>(scoreInfo_);
        auto remade = ScoreInfo::create(gameMode_, width_, PADDING, numPlayableImages_);
        if (auto info = std::dynamic_pointer_cast<ScoreInfo>(remade); info && shown && shown->showsDetails())
            info->toggleDetails();
        remade->setPosition(scoreInfo_->x(), scoreInfo_->y());
        remade->setVisible(showScoreInfo_);
        // The new one takes the old one's index before the old one goes, so the drawing order
        // stays the same.
        contents_->addChildAt(remade, contents_->childIndex(scoreInfo_.get()));
        contents_->removeChild(scoreInfo_, display::Dispose::Yes);
        scoreInfo_ = remade;
        // buildTradeInfo overwrites tradeInfo_, so this pointer keeps the old container for the
        // swap. If it was not on the board, no removeChild disposes of it, and that has to be done
        // by hand.
        std::shared_ptr<display::Container> oldTradeInfo = tradeInfo_;
        buildTradeInfo();
        if (oldTradeInfo->parent()) {
            addChildAt(tradeInfo_, childIndex(oldTradeInfo.get()));
            removeChild(oldTradeInfo, display::Dispose::Yes);
            restartTradeIconBounce();
        } else {
            oldTradeInfo->dispose();
        }
    }
    // Done for every call, since the mask depends on the height as well as on the width.
    auto& ringMask = *ringLayer_->mask();
    ringMask.setWidth(width_ - PADDING + kRingMaskOverhang);
    ringMask.setHeight(height_ / 2);
    ringMask.setY(-height_ / 2);
    updateContents();
}

// Builds the hint without attaching it; setShowTradeInfo and setSize put it on the board. The
// sizes follow from each other downwards: the wrapped text places the link, and the link sets the
// band's height.
void PauseBoard::buildTradeInfo()
{
    tradeInfo_ = std::make_shared<display::Container>();
    // The counter sits at kEdgeMargin, so the margin cancels out: with a counter of height h the
    // hint starts at 15 + h + 35 - 15 = h + 35.
    tradeInfo_->setY(ringCounter_->y() + ringCounter_->height() + kTradeBelowCounter - kEdgeMargin);

    tradeIcon_ = std::make_shared<display::Image>(Assets::getTexture("photo-icon"));
    double iconWidth = tradeIcon_->width();
    double iconHeight = tradeIcon_->height();

    // Leaves room for the icon inside the right padding. On a board 400 wide with an icon of 40
    // the text gets 400 - 60 - 10 - 40 = 290: it runs from 30 to 320, and the icon from 330 to
    // 370.
    auto text = makeTextField(width_ - 2 * PADDING - kTradeGap - iconWidth, 0,
                              Config::getText("exchangeRingsForImages"), Config::TEXT_FORMAT_MICRO_LIGHT,
                              display::HorizontalAlign::Left, display::VerticalAlign::Top);
    text->setAutoSize(display::TextAutoSize::Vertical);
    text->setPosition(PADDING, kTradeGap);
    text->setTouchable(false);

    TextFormat linkFormat = displayFormat(Config::TEXT_FORMAT_MICRO_REGULAR, display::HorizontalAlign::Left,
                                          display::VerticalAlign::Center, Config::LINK_COLOR);
    auto link = tradeLink_ = std::make_shared<TextButton>(0, 0, Config::getText("goToMyImages"), linkFormat);
    link->setAutoSize(display::TextAutoSize::Both);
    link->setPosition(PADDING, text->y() + text->height() + kTradeGap);
    listeners_ += link->addEventListener(display::Event::TRIGGERED, [this](display::Event&) { onAlbumLink(); });

    double bandHeight = link->y() + link->height() + kTradeGap;
    tradeHeight_ = bandHeight;
    auto band = KitHelpers::createQuad(width_ + kTradeBandOverhang, bandHeight);
    band->setAlpha(0.5);
    band->setTouchable(false);

    // The icon hops from its bottom centre, so its squash stays on the ground.
    tradeIcon_->setPivot(iconWidth / 2, iconHeight);
    // The pivot is at the icon's foot, hence the added iconHeight. The extra kTradeGap sets the
    // resting icon 10 lower than the middle of the band.
    tradeIcon_->setPosition(text->x() + text->width() + kTradeGap + iconWidth / 2,
                            (bandHeight - iconHeight) / 2 + kTradeGap + iconHeight);
    tradeIcon_->setTouchable(false);
    auto shadow = KitHelpers::createLine(kShadowWidth * iconWidth, LINE_TYPE);
    shadow->setPosition(tradeIcon_->x() - shadow->width() / 2, tradeIcon_->y() - kShadowRaise);
    shadow->setAlpha(kShadowAlpha);
    shadow->setTouchable(false);

    // Children are drawn in this order: the band lies behind everything and the shadow under the
    // icon.
    tradeInfo_->addChild(band);
    tradeInfo_->addChild(text);
    tradeInfo_->addChild(link);
    tradeInfo_->addChild(shadow);
    tradeInfo_->addChild(tradeIcon_);
    // A hop changes the icon's y, so the resting value is kept for restartTradeIconBounce.
    tradeIconY_ = tradeIcon_->y();
}

void PauseBoard::restartTradeIconBounce()
{
    // Removing a tween in mid-hop leaves the icon wherever it was, so position and scale are put
    // back before a new bounce starts from them.
    clock_.removeTweens(tradeIcon_.get());
    tradeIcon_->setY(tradeIconY_);
    tradeIcon_->setScale(1);
    // Hops nobody sees would keep the frames running.
    if (tradeInfo_->parent())
        KitHelpers::bounce(tradeIcon_, clock_, kBounceHeight);
}

void PauseBoard::dispose()
{
    // The name dialog's listener is guarded by lifetime_, and the calls waiting on clock_ hold
    // this pointer, so both are ended before the children are disposed of.
    lifetime_.end();
    clock_.purge();
    listeners_.clear();
    conclusionTouches_.reset();
    editRequests_.reset();
    Container::dispose();
}

void PauseBoard::advanceTime(double passedSeconds) { clock_.advanceTime(passedSeconds); }

void PauseBoard::cancelAllButtons()
{
    exitButton_->setIsDown(false);
    continueButton_->setIsDown(false);
    // A short swipe that springs back must not leave for the album either.
    tradeLink_->setIsDown(false);
    if (leaderboardBox_)
        leaderboardBox_->cancelInputAttempts();
}

display::DisplayObject* PauseBoard::hitTest(const display::Point& localPoint)
{
    if (!canBeHitAt(localPoint))
        return nullptr;
    // Children come first, so a button still gets its own touch; only the gaps between them fall
    // back to the board, where the conclusion's touch listener picks them up.
    if (display::DisplayObject* hit = Container::hitTest(localPoint))
        return hit;
    return display::Rectangle{0, 0, width_, height_}.contains(localPoint) ? this : nullptr;
}

// ---- Properties ----

const std::string& PauseBoard::title() const { return title_->text(); }
void PauseBoard::setTitle(const std::string& value) { title_->setText(value); }
int PauseBoard::level() const { return summaryBox_->level(); }
void PauseBoard::setLevel(int value) { summaryBox_->setLevel(value); }
int PauseBoard::score() const { return summaryBox_->score(); }
void PauseBoard::setScore(int value) { summaryBox_->setScore(value); }

void PauseBoard::setNumFoundRings(int value)
{
    // Also the base of the next animated count, which flies only the difference to this value. The
    // owned rings are not changed here.
    numFoundRings_ = value;
    summaryBox_->setNumRings(value);
}

const std::string& PauseBoard::exitButtonText() const { return exitButton_->text(); }
void PauseBoard::setExitButtonText(std::string value) { exitButton_->setText(std::move(value)); }
const std::string& PauseBoard::continueButtonText() const { return continueButton_->text(); }

void PauseBoard::setContinueButtonText(std::string value)
{
    continueButton_->setText(std::move(value));
    // The button is placed by its right edge, and the new text may change its width.
    placeContinueButton();
}

void PauseBoard::setShowScoreInfo(bool value)
{
    showScoreInfo_ = value;
    scoreInfo_->setVisible(value);
    updateContents();
}

void PauseBoard::setShowTradeInfo(bool value)
{
    showTradeInfo_ = value;
    bool shown = tradeInfo_->parent() != nullptr;
    if (value)
        addChild(tradeInfo_);
    else
        removeChild(tradeInfo_);
    // Only a real change restarts the bounce, so showing a hint that already shows does not
    // disturb a running hop. After hiding, the call just stops the hops and leaves the icon at
    // rest.
    if (value != shown)
        restartTradeIconBounce();
    updateContents();
}

// ---- Layout ----

void PauseBoard::placeContinueButton()
{
    continueButton_->setPosition(width_ - PADDING - continueButton_->width(),
                                 height_ - kEdgeMargin - continueButton_->height());
}

// In the coordinates of contents_, like the positions of the score info and the leaderboard group.
double PauseBoard::summaryBottom() const { return summaryBox_->y() + summaryBox_->height(); }

double PauseBoard::tradeInfoHeight() const { return showTradeInfo_ ? tradeHeight_ : 0; }

double PauseBoard::leaderboardContentsY() const
{
    // Centres summary and list together, then shifts them by half the trade band. With height 600,
    // summary bottom 150, box 200 and spacing 20 this gives (600 - 370) / 2 = 115; a band of 60
    // makes it 145.
    return (height_ - (summaryBottom() + leaderboardBox_->boxHeight() + VERTICAL_SPACING)) / 2 +
           tradeInfoHeight() / 2;
}

void PauseBoard::updateContents()
{
    if (leaderboardGroup_) {
        // The leaderboard's move owns the position until it is in place.
        if (!contentsMove_)
            contents_->setY(leaderboardContentsY());
        return;
    }
    // Without a leaderboard the contents are centred between what ends at the top and the continue
    // button. With top 50, bottom 550 and contents 200 high, y becomes 300 - 100 = 200.
    double top = showTradeInfo_ ? tradeInfo_->y() + tradeHeight_ : exitButton_->y() + exitButton_->height();
    double bottom = continueButton_->y();
    // A hidden score info takes no room: the summary alone is centred then.
    double contentHeight = showScoreInfo_ ? scoreInfo_->y() + scoreInfo_->height() : summaryBottom();
    contents_->setY((top + bottom) / 2 - contentHeight / 2);
}

// ---- Buttons ----

void PauseBoard::onExit()
{
    // Leaving by this button also needs the board to be visible and on the stage; the other two
    // handlers check the lock alone.
    if (!positionLocked_ && visible() && stage())
        dispatchEventWith(EXIT_TRIGGERED);
}

void PauseBoard::onContinue()
{
    if (!positionLocked_)
        dispatchEventWith(CONTINUE_TRIGGERED);
}

void PauseBoard::onAlbumLink()
{
    if (!positionLocked_)
        dispatchEventWith(EXIT_TRIGGERED, display::Bubbles::No, std::string(EXIT_TO_ALBUM));
}

// ---- Counting rings ----

void PauseBoard::setNumRingsAnimated(int numRings, std::function<void()> onComplete)
{
    int added = numRings - numFoundRings_;
    // An equal or lower number changes nothing on the board. The callback still goes through the
    // clock, so it never runs inside this call, before the caller has finished.
    if (added <= 0) {
        if (onComplete)
            clock_.delayedCall(kNothingToCountDelay, std::move(onComplete));
        return;
    }
    // Both totals take their final values at once, ahead of the picture, so a further call counts
    // from here. With 3 found and 50 owned, a call with 10 adds 7: the summary will run to 10 and
    // the counter to 57.
    numFoundRings_ = numRings;
    numOwnedRings_ += added;

    int numFlying = std::min(added, kMaxFlyingRings);
    // Up to 26 rings leave 0.075 s apart; more are squeezed into 2 s. So 10 rings take 0.75 s,
    // while 100 send 75 rings about 0.027 s apart. added is positive here, so the division never
    // meets zero.
    double interval = std::min(kMaxCountTime / numFlying, kMaxRingInterval);
    double duration = numFlying * interval;
    // A long advance (a level's start finishes the board's animations) fires the
    // remaining calls all at once: what would be over by then stays unseen, and late
    // sounds stay silent rather than come in a burst.
    double start = clock_.elapsedTime();
    clock_.repeatCall(
        interval,
        [this, start, interval, n = 0]() mutable { flyRing(clock_.elapsedTime() - (start + ++n * interval)); },
        numFlying);
    // One swish for every second ring's time, five at most. Three rings still give three swishes,
    // the last at 6 * 0.075 = 0.45 s.
    clock_.repeatCall(
        2 * interval,
        [this, start, interval, n = 0]() mutable {
            if (clock_.elapsedTime() - (start + ++n * 2 * interval) < kLateSoundLimit)
                Assets::playSound("swish");
        },
        std::min(kMaxSwishes, numFlying));

    // The first ring leaves one interval after the start and flies for 0.7 s, so the counters
    // begin to run just before it lands.
    clock_.delayedCall(kCounterDelay, [this, start, duration, numRings, onComplete = std::move(onComplete)] {
        auto summary = clock_.tween(summaryBox_, duration);
        summary->animate({summaryBox_.get(), &SummaryBox::numRings, &SummaryBox::setNumRings}, numRings);
        auto count = clock_.tween(ringCounter_, duration);
        // numOwnedRings_ is read when this call fires, so rings added during the delay are
        // included.
        count->animate({ringCounter_.get(), &RingCounter::numRings, &RingCounter::setNumRings}, numOwnedRings_);
        // Attached before catchUp, which may carry the tween to its end right away.
        if (onComplete)
            count->onComplete(onComplete);
        catchUp({summary.get(), count.get()}, clock_.elapsedTime() - (start + kCounterDelay));
    });
}

// Set the tweens up completely before passing them in, targets and completion handlers included,
// because a large lateness can finish them inside this call.
void PauseBoard::catchUp(std::initializer_list<display::Tween*> tweens, double lateness)
{
    // New tweens first move in the clock's next advance; these belong to the one that
    // made them.
    if (lateness > 0)
        for (display::Tween* tween : tweens)
            tween->advanceTime(lateness);
}

void PauseBoard::flyRing(double lateness)
{
    // Its flight would already be over, so no ring is made at all.
    if (lateness >= kFlightTime)
        return;
    double maskWidth = ringLayer_->mask()->width();
    auto ring = std::make_shared<Ring>();
    // Starts beyond the mask's right edge and below the title line, so it is out of sight until it
    // rises into the mask.
    ring->setPosition(maskWidth + ring->width(), ring->height());
    ringLayer_->addChild(ring);
    double peak = -Helpers::getRandomNumber(100, 150);
    // Two tweens share the ring because the sideways move and the arc follow different
    // transitions; both last kFlightTime and are caught up by the same amount.
    auto across = clock_.tween(ring, kFlightTime);
    across->animate(display::DisplayProperty::X, 0.3 * maskWidth + Helpers::getRandomNumber(0, 70));
    auto arc = clock_.tween(ring, kFlightTime, Animations::JUMP);
    // The moment the landing was due, not when it is handled: a ring made at 3.0 s with a lateness
    // of 0.2 s is due at 3.5 s. The sound is judged against this.
    double landing = clock_.elapsedTime() - lateness + kFlightTime;
    // The layer owns the ring until the arc ends, so the raw pointer is enough to find and remove
    // it.
    arc->animate(display::DisplayProperty::Y, peak).onComplete([this, raw = ring.get(), landing] {
        ringLayer_->removeChild(raw, display::Dispose::Yes);
        if (clock_.elapsedTime() - landing < kLateSoundLimit)
            Assets::playSound("pling");
    });
    catchUp({across.get(), arc.get()}, lateness);
}

// ---- Concluding a session ----

void PauseBoard::concludeSession(int score, int numFoundRings)
{
    // Stays -1 for a session without points, which enters no leaderboard and asks for no name.
    conclusionRank_ = -1;
    if (score > 0) {
        // There may be no stored name yet; the entry is made all the same, and askForName fills
        // the name in afterwards.
        conclusionRank_ = gameMode_.localLeaderboard().addEntry(Config::lastPlayerName(), score);
        gameMode_.submitScoreToOnlineLeaderboard(score);
    }
    // Locked before the count begins, so no button can leave the board between here and the
    // leaderboard's arrival.
    positionLocked_ = true;
    countingToConclude_ = true;
    conclusionTouches_ = addEventListener(display::Event::TOUCH, [this](display::Event& e) {
        onConclusionTouch(static_cast<display::TouchEvent&>(e));
    });
    setNumRingsAnimated(numFoundRings, [this] { finishCounting(); });
}

void PauseBoard::onConclusionTouch(display::TouchEvent& event)
{
    for (display::Touch* touch : event.getTouches(this))
        if (touch->phase() == display::TouchPhase::Ended) {
            // A tap only brings the leaderboard forward: the rings and counters keep running on
            // the clock.
            finishCounting();
            return;
        }
}

void PauseBoard::finishCounting()
{
    // Both a tap and the end of the count lead here; the flag lets only the first one through.
    if (!countingToConclude_)
        return;
    countingToConclude_ = false;
    conclusionTouches_.reset();
    // Must come before askForName, which needs the leaderboard box and its highlighted entry.
    showLeaderboard(conclusionRank_);
    const std::optional<std::string>& storedName = Config::lastPlayerName();
    if (conclusionRank_ >= 0 && (!storedName || storedName->empty()))
        askForName();
}

void PauseBoard::showLeaderboard(int rank)
{
    if (leaderboardGroup_) {
        // A second conclusion without a level between them: the list is already in
        // place, and nothing else would ever unlock the board.
        if (!contentsMove_)
            positionLocked_ = false;
        return;
    }
    // Keeps the same strip free at the top as the continue button needs at the bottom. With height
    // 600 and a button of 25 that is 600 - 2 * 60 = 480; a summary bottom of 150 and the gap of 40
    // then leave 290 for the list.
    double contentHeight = height_ - 2 * (kEdgeMargin + continueButton_->height() + VERTICAL_SPACING);
    double maxHeight = contentHeight - summaryBottom() - kLeaderboardGap - tradeInfoHeight();
    LocalLeaderboard board = gameMode_.localLeaderboard();
    // A short list gets a short box, so the closing line stays under its last entry.
    double boxHeight = std::max(0.0, std::min(maxHeight, board.numEntries() * LeaderboardBox::lineHeight()));

    leaderboardGroup_ = std::make_shared<display::Container>();
    leaderboardGroup_->setY(summaryBottom() + VERTICAL_SPACING);
    leaderboardGroup_->addChild(KitHelpers::createLine(contentWidth_, LINE_TYPE));
    leaderboardBox_ = std::make_shared<LeaderboardBox>(board.getEntries(), contentWidth_, boxHeight, rank);
    leaderboardBox_->setY(kLineGap);
    editRequests_ = leaderboardBox_->addEventListener(LeaderboardBox::EDIT_REQUESTED,
                                                      [this](display::Event&) { askForName(); });
    leaderboardGroup_->addChild(leaderboardBox_);
    auto bottomLine = KitHelpers::createLine(contentWidth_, LINE_TYPE);
    bottomLine->setY(leaderboardBox_->y() + boxHeight + kLineGap);
    leaderboardGroup_->addChild(bottomLine);
    contents_->addChild(leaderboardGroup_);

    // While this pointer is set, updateContents leaves y alone, so a resize or a change of the
    // trade hint does not fight the tween.
    contentsMove_ = clock_.tween(contents_, kUnveilTime, display::Transitions::EASE_IN_OUT);
    contentsMove_->animate(display::DisplayProperty::Y, leaderboardContentsY()).onComplete([this] {
        // Cleared first, or updateContents would still take the move as running and skip the final
        // position.
        contentsMove_.reset();
        updateContents();  // the trade hint may have come or gone during the move
        positionLocked_ = false;
    });

    // Unveiled from the top: the mask grows down over the group.
    double groupHeight = bottomLine->y() + bottomLine->height();
    auto mask = KitHelpers::createQuad(contentWidth_ + 2 * PADDING, groupHeight);
    // The mask spans the full board width and starts 4 above the group. Growing to groupHeight + 4
    // therefore puts its lower edge exactly at the group's bottom.
    mask->setPosition(-PADDING, -kLineGap);
    mask->setHeight(kUnveilStartHeight);
    leaderboardGroup_->setMask(mask);
    clock_.tween(mask, kUnveilTime, display::Transitions::EASE_IN_OUT)
        ->animate(display::DisplayProperty::Height, groupHeight + kLineGap)
        .onComplete([this, rank] { onLeaderboardUnveiled(rank); });
}

void PauseBoard::onLeaderboardUnveiled(int rank)
{
    if (!leaderboardGroup_)
        return;
    // The mask was cut to the group's size for the unveiling only; removeLeaderboard takes its
    // absence to mean that no such tween is left to remove.
    leaderboardGroup_->setMask(nullptr);
    if (rank == 0)
        Assets::playSound("rank-top");
    else if (rank == 1 || rank == 2)
        Assets::playSound("rank-good");
    else if (rank < 0 || rank >= LocalLeaderboard::MAX_NUM_ENTRIES)
        Assets::playSound("rank-bad");
}

void PauseBoard::askForName()
{
    if (!stage() || !leaderboardBox_ || !leaderboardBox_->hasHighlightedEntry())
        return;
    // A name already on the entry wins over the default player name, so an edit starts from what
    // is shown.
    std::string defaultText = leaderboardBox_->highlightedName();
    if (defaultText.empty())
        defaultText = defaultPlayerName_;
    auto dialog = std::make_shared<InputDialog>(Config::getText("enterYourName"), defaultText, !defaultText.empty());
    // The dialog stores this listener, so it captures a raw pointer: a shared one would make the
    // dialog keep itself alive.
    dialog->addEventListener(Modal::CLOSED, lifetime_.guard([this, raw = dialog.get()](display::Event& e) {
        if (e.data().toString() != Dialog::BUTTON_OK)
            return;
        std::string name = raw->text();
        if (name.empty()) {
            // OK with an empty text opens a new dialog; closing it any other way leaves the entry
            // as it is.
            askForName();
            return;
        }
        // Stored even if the leaderboard has gone while the dialog was open. Later conclusions
        // enter this name directly and do not ask again.
        Config::setLastPlayerName(name);
        if (leaderboardBox_)
            leaderboardBox_->setHighlightedName(name);
    }));
    ModalHost::showModal(dialog);
}

void PauseBoard::removeLeaderboard()
{
    if (leaderboardGroup_) {
        // The tweens go before their targets: otherwise the move would go on shifting the
        // contents, and its completion would act on a leaderboard that is no longer there.
        clock_.removeTweens(contents_.get());
        if (leaderboardGroup_->mask())
            clock_.removeTweens(leaderboardGroup_->mask().get());
        contents_->removeChild(leaderboardGroup_, display::Dispose::Yes);
        leaderboardGroup_.reset();
        leaderboardBox_.reset();
        editRequests_.reset();
    }
    // A conclusion cut short must not leave the board locked.
    contentsMove_.reset();
    // With this off, a count still running on the clock ends in finishCounting without opening a
    // leaderboard.
    countingToConclude_ = false;
    conclusionTouches_.reset();
    positionLocked_ = false;
    // Comes last, because updateContents returns to the centred layout only once leaderboardGroup_
    // is empty.
    setShowScoreInfo(true);
}

} // namespace game

/*
 * Plays one level, from lifting its cover to counting the rings at the end. The rules object
 * decides what is found and when the level is over, and reports to the on... methods here, which
 * answer with markers, sounds, tweens and events. phase_ runs from Starting over Playing to
 * Decided, through DroppingRings if rings were won, and ends at Complete; it gates taps and
 * wildcards. Tweens and delays sit on clock_, which moves only while the level is active. setup()
 * has to come before activate().
 */
#include "game/level/Level.h"

#include "game/level/DiffMarker.h"
#include "game/level/LevelCover.h"
#include "game/level/LevelGui.h"
#include "game/level/LevelImage.h"
#include "game/level/TutorialLayer.h"
#include "game/data/Config.h"
#include "game/data/GameMode.h"
#include "game/data/ImageData.h"
#include "game/data/Assets.h"
#include "game/kit/Animations.h"
#include "game/kit/FoldableQuad.h"
#include "game/base/Helpers.h"
#include "platform/display/anim/FrameDemand.h"
#include "platform/display/scene/Stage.h"
#include "platform/runtime/AppLifecycle.h"
#include "platform/runtime/RunLoop.h"

#include <algorithm>
#include <cassert>

namespace game {

namespace {
using display::DisplayProperty;
using display::Transitions;

constexpr double kFoldTime = 0.5;
// The later corner of the cover and the HUD both wait this long and then take kFoldTime, so they
// end together after 0.75 s.
constexpr double kFoldStagger = 0.25;
constexpr double kShakeTime = 0.3;
constexpr double kShakeDistance = 5;
constexpr double kMarkerFadeTime = 0.25;
constexpr double kMarkerShrinkTime = 0.6;
// A multiple of the marker's final scale, not an absolute scale.
constexpr double kMarkerStartScale = 3;
constexpr double kMissedMarkerInterval = 0.25;
constexpr double kCountDownDelay = 1;
constexpr double kHighlightAlpha = 0.3;
constexpr double kMarkerSizeRatio = 1.0 / 14;
} // namespace

void Level::updateOuterMargin(double topInset, double bottomInset)
{
    // On an iPad, insets of 24 and 20 give a margin of 24. A level's margin quads follow a new
    // value only at its next layOut().
    OUTER_MARGIN = Helpers::isIPad() ? std::max({7.0, topInset, bottomInset}) : 7;
}

// The rules are built from placeDifferences(), which already uses the size, imageData_, hud_ and
// lower_. Members are initialised in the order of their declaration, so those have to be declared
// before rules_.
Level::Level(const Definition& definition)
    : width_(definition.width), height_(definition.height), imageIndex_(definition.imageIndex),
      imageData_(definition.imageData), numWildcardsAtStart_(definition.numWildcards),
      highlighting_(Config::highlightDiffs()),
      hud_(std::make_shared<LevelGui>(width_)),
      upper_(std::make_shared<LevelImage>(width_, imageHeight(), imageData_)),
      lower_(std::make_shared<LevelImage>(width_, imageHeight(), imageData_)),
      rules_({placeDifferences(definition), definition.numPlayableImages, definition.numWildcards}, *this)
{
    background_ = addChild(std::make_shared<display::Container>());
    // The pictures and the line between them cover the level: the white is drawn only
    // in the margin a strip of levels shows between them, so a level in play fills each
    // pixel once.
    for (auto& margin : margins_)
        margin = background_->addChild(std::make_shared<display::Quad>(1, 1));
    white_ = background_->addChild(std::make_shared<display::Quad>(width_, height_));
    line_ = background_->addChild(std::make_shared<display::Quad>(width_, Config::GAP_BETWEEN_IMAGES, display::Color::BLACK));
    background_->setBlendMode(display::BlendMode::None);
    background_->setTouchable(false);

    content_ = addChild(std::make_shared<display::Container>());
    content_->addChild(upper_);
    content_->addChild(lower_);

    highlights_ = content_->addChild(std::make_shared<display::Container>());
    // Highlights, markers and sparkles lie over the pictures and must let touches through, or taps
    // on them would never reach the images.
    highlights_->setTouchable(false);
    markers_ = content_->addChild(std::make_shared<display::Container>());
    markers_->setTouchable(false);
    sparkles_ = content_->addChild(std::make_shared<display::Container>());
    sparkles_->setTouchable(false);

    // Added after the pictures and markers so that it hides them, and before the HUD, which stays
    // on top. Its colour is a pale one of random hue.
    cover_ = content_->addChild(std::make_shared<LevelCover>(
        width_, imageHeight(), display::Color::fromHsv(Helpers::getRandomNumber(0, 1), 0.1, 0.9)));

    // Stays hidden until liftCover() unfolds it.
    hud_->setVisible(false);
    content_->addChild(hud_);
    // Needs the children above to exist, since it sizes and moves them without checking.
    layOut();

    listeners_ += addEventListener(display::Event::TOUCH,
                                   [this](display::Event& e) { onLevelTouch(static_cast<display::TouchEvent&>(e)); });
    // onImageTouch() looks up where the touch began, so it relies on running before onLevelTouch()
    // erases that point at the touch's end.
    for (LevelImage* image : {upper_.get(), lower_.get()})
        listeners_ += image->addEventListener(display::Event::TOUCH, [this, image](display::Event& e) {
            onImageTouch(*image, static_cast<display::TouchEvent&>(e));
        });
    listeners_ += hud_->addEventListener(LevelGui::WILDCARD_TRIGGERED, [this](display::Event&) { useWildcard(); });
    listeners_ += addEventListener(display::Event::ENTER_FRAME, [this](display::Event&) { onFrame(); });
}

Level::~Level() = default;

void Level::setSize(double width, double height)
{
    width_ = width;
    height_ = height;
    layOut();
}

void Level::layOut()
{
    const double m = OUTER_MARGIN;
    const double gap = Config::GAP_BETWEEN_IMAGES;
    const double h = imageHeight();
    // With a height of 1000 and a gap of 10, each picture is 495 high, the line runs from 495 to
    // 505 and the lower picture starts at 505.
    const double lowerY = (height_ + gap) / 2;

    // Top and bottom strips include the corners; the side strips cover just the level's height, so
    // the four don't overlap.
    const display::Rectangle frame[4] = {
        {-m, -m, width_ + 2 * m, m}, {-m, height_, width_ + 2 * m, m}, {-m, 0, m, height_}, {width_, 0, m, height_}};
    for (std::size_t i = 0; i < margins_.size(); ++i) {
        margins_[i]->resize(frame[i].width, frame[i].height);
        margins_[i]->setPosition(frame[i].x, frame[i].y);
    }
    white_->resize(width_, height_);
    line_->resize(width_, gap);
    line_->setY(h);

    upper_->setSize(width_, h);
    lower_->setSize(width_, h);
    lower_->setY(lowerY);
    // The white is needed only as long as a picture is absent.
    white_->setVisible(!upper_->hasPicture() || !lower_->hasPicture());
    highlights_->setY(lowerY);
    // Highlights are made anew on each layout, because their boxes depend on the picture's size.
    highlights_->removeChildren(0, -1, display::Dispose::Yes);
    if (highlighting_) {
        for (int i = 0; i < rules_.numDiffs(); ++i) {
            // Clipped to the picture, so a box that reaches over its edge doesn't colour the line
            // or the margin.
            display::Rectangle area = lower_->getDifferenceBoundsAt(i).intersection({0, 0, width_, h});
            auto mark = highlights_->addChild(std::make_shared<display::Quad>(area.width, area.height, display::Color::RED));
            mark->setPosition(area.x, area.y);
            mark->setAlpha(kHighlightAlpha);
        }
    }
    markers_->setY(lowerY);
    // Markers are held weakly here; one that is gone is skipped.
    for (auto& [weakMarker, index] : placedMarkers_)
        if (auto marker = weakMarker.lock()) {
            // One still growing or shrinking would end at the old size.
            clock_.completeTweens(marker.get());
            placeMarker(*marker, index);
        }

    cover_->setSize(width_, h);
    cover_->setY(lowerY);
    // The fold's tweens still drive the corner heights of the size it was made with, so only its
    // scale is changed: made 300 wide and now 450, it gets 1.5.
    if (const auto& fold = cover_->mask()) {
        // A fold on its way keeps folding, over the cover's new size.
        fold->setScaleX(width_ / foldSize_.x);
        fold->setScaleY(h / foldSize_.y);
    }
    hud_->setHudWidth(width_);
    hud_->setY(height_ / 2);
    if (tutorial_)
        tutorial_->setSize(width_, height_);
}

// Called from the constructor's initialiser list, so it may use only members set up before rules_,
// not content_ or the marker layers. The limits it passes on grow with the HUD's bar: a bar of 40
// gives 60, 120 and 20.
int Level::placeDifferences(const Definition& definition)
{
    assert(imageData_ && "Level: no image data");
    const double barHeight = hud_->barHeight();
    return lower_->addRandomDifferences(definition.numDiffs, definition.numEasyDiffs, 1.5 * barHeight, 3 * barHeight,
                                        barHeight / 2);
}

void Level::dispose()
{
    // Timers, sounds and guarded callbacks end first, so that none of them reaches a child already
    // disposed; the image data goes last, after the pictures that show it.
    cancelWait();
    stopTimeLowSound();
    lifetime_.end();
    listeners_.clear();
    clock_.purge();
    Container::dispose();
    imageData_->dispose();
}

double Level::imageHeight() const
{
    return (height_ - Config::GAP_BETWEEN_IMAGES) / 2;
}

bool Level::scoresEnabled() const
{
    return hud_->scoreVisible();
}

void Level::setNumWildcards(int value)
{
    // The rules and the HUD each keep a count, so both have to be told.
    rules_.setNumWildcards(value);
    hud_->setNumWildcards(value);
}

int Level::score() const
{
    return hud_->score();
}

void Level::setScore(int value)
{
    hud_->setScore(value);
}

// Set-up and start.

void Level::setup(int index, GameMode& mode)
{
    // Comes first, because the total time that the HUD and the cover show is read from the rules
    // after this.
    rules_.setup(index, mode);
    const double levelTime = rules_.totalTime();
    hud_->setTotalTime(levelTime);
    hud_->setRestTime(levelTime);
    setNumWildcards(numWildcardsAtStart_);
    hud_->setScoreVisible(mode.hasScores());

    // The index counts from 0, the title from 1.
    cover_->setTitle(Config::getText("imageX", imageIndex_ + 1));
    cover_->setSubTitle(Config::getText("findXDifferences", rules_.numDiffs()));
    cover_->setLevelInfo(mode.getLevelInfoText(index));
    // A total time of 0 stands for a level without a limit.
    cover_->setModeInfo(levelTime > 0 ? Config::getText("timeXSeconds", levelTime) : Config::getText("noTimeLimit"));
}

void Level::addTutorialBoxes(const TutorialTips& tips)
{
    // A second call changes nothing, and without a tip to show there is no layer, so
    // onCoverLifted() starts play directly.
    if (tutorial_ || !(tips.pause || tips.skip || tips.wildcard))
        return;
    tutorial_ = std::make_shared<TutorialLayer>(width_, height_, tips);
    // Taking the HUD's index puts the tips right below it and above the cover.
    content_->addChildAt(tutorial_, content_->childIndex(hud_.get()));
}

void Level::activate()
{
    // A second activation would restart the wait and lift the cover again in the middle of play.
    if (isActive()) {
        Helpers::logWarning("Ignoring attempt to activate level that's already active.");
        return;
    }
    assert(rules_.mode() && "Level::activate: set the level up first");
    phase_ = Phase::Starting;
    Helpers::logInfo("Activated level {0}", rules_.index());
    waitForTimeoutOrTouch(Config::LEVEL_START_TIMEOUT, [this] { liftCover(); });
}

void Level::liftCover()
{
    Assets::playSound("level-start");
    foldCover(Fold::Away, [this] { onCoverLifted(); });
    // The HUD opens from a flat line while the cover's second corner folds away.
    hud_->setScaleY(0);
    hud_->setVisible(true);
    clock_.tween(hud_, kFoldTime, Transitions::EASE_OUT_BACK)->animate(DisplayProperty::ScaleY, 1).setDelay(kFoldStagger);
}

void Level::onCoverLifted()
{
    // With tips, play starts only after they have faded in, been waited out or touched, and faded
    // out; the rules' clock stands still until then.
    if (!tutorial_) {
        startPlay();
        return;
    }
    tutorial_->fadeIn([this] {
        waitForTimeoutOrTouch(Config::TUTORIAL_TIMEOUT, [this] {
            if (tutorial_)
                tutorial_->fadeOut([this] { startPlay(); });
        });
    });
}

void Level::startPlay()
{
    // The move empties tutorial_, so layOut() and advanceTime() no longer touch the layer, while
    // the callback below keeps it alive until it is removed.
    if (tutorial_) {
        // The fade that called this still runs on the layer's clock: let it finish there.
        auto layer = std::move(tutorial_);
        layer->setVisible(false);
        platform::RunLoop::main().setTimeout(0, lifetime_.guard([layer] { layer->removeFromParent(display::Dispose::Yes); }));
    }
    rules_.startPlay();
    phase_ = Phase::Playing;
}

// The cover folds like a page whose right corner goes first: its mask's top corners
// are lowered (lifting) or raised (bringing it down), the right one 0.25 s ahead.
void Level::foldCover(Fold direction, std::function<void()> onComplete)
{
    const bool down = direction == Fold::Down;
    const double h = imageHeight();
    auto fold = std::make_shared<FoldableQuad>(width_, h);
    foldSize_ = display::Point(width_, h);
    // Lifting starts from a full mask and ends at 0; bringing it down goes the other way.
    fold->setLeftHeight(down ? 0 : h);
    fold->setRightHeight(down ? 0 : h);
    cover_->setMask(fold);
    cover_->setVisible(true);
    const double target = down ? h : 0;
    clock_.tween(fold, kFoldTime, Transitions::EASE_IN)
        ->animate({fold.get(), &FoldableQuad::rightHeight, &FoldableQuad::setRightHeight}, target);
    // The left corner starts later and so finishes last, which is why the completion hangs on this
    // tween and not on the right one.
    clock_.tween(fold, kFoldTime, Transitions::EASE_IN_OUT)
        ->animate({fold.get(), &FoldableQuad::leftHeight, &FoldableQuad::setLeftHeight}, target)
        .setDelay(kFoldStagger)
        .onComplete([this, down, onComplete = std::move(onComplete)] {
            // Without the mask the cover draws whole again, and layOut() stops scaling a fold.
            // After lifting, the cover is hidden.
            cover_->setMask(nullptr);
            cover_->setVisible(down);
            onComplete();
        });
}

void Level::bringCoverDown()
{
    Assets::playSound(isCompleteWithSuccess() ? "level-won" : "level-lost");
    // Cleared along with the marks, or the next layOut() would draw them again.
    highlighting_ = false;
    highlights_->removeChildren(0, -1, display::Dispose::Yes);
    foldCover(Fold::Down, [this] {
        // A result without rings skips the dropping and goes straight to the closing wait.
        if (rules_.result() && rules_.result()->numRings() > 0) {
            phase_ = Phase::DroppingRings;
            dropResultRings(0);
        } else {
            finishAccounting();
        }
    });
    clock_.tween(hud_, kFoldTime, Transitions::EASE_IN)->animate(DisplayProperty::ScaleY, 0).setDelay(kFoldStagger);
}

// The clock.

void Level::advanceTime(double passedSeconds)
{
    if (!isActive())
        return;
    // The multiplier speeds up tweens, delays, HUD and cover alike; it rises when the player
    // touches during the ring drop.
    double t = passedSeconds * timeMultiplier_;
    clock_.advanceTime(t);
    hud_->advanceTime(t);
    cover_->advanceTime(t);
    if (tutorial_)
        tutorial_->advanceTime(t);
    // Tested after the clocks have moved, since a callback in them can start or end play within
    // this very advance.
    if (phase_ != Phase::Playing)
        return;
    // The rules' clock runs while the level plays, even when nothing moves on screen
    // (a Zen level's hints and wildcards come after a while).
    display::FrameDemand::note();
    rules_.advance(t);
    showRestTime();
}

void Level::showRestTime()
{
    // Without a limit the HUD keeps the time that setup() gave it.
    if (!rules_.infiniteTime())
        hud_->setRestTime(rules_.restTime());
}

void Level::onFrame()
{
    if (!stage())
        return;
    double left = localToGlobal(display::Point(0, height_)).x;
    // Hides a level whose margin begins beyond the stage's right edge, with 1 point to spare. On a
    // stage 320 wide with a margin of 7, a level at 325 is visible (319) and one at 326 is not
    // (320).
    setVisible(left - OUTER_MARGIN + 1 < stage()->stageWidth());
}

// Touches.

void Level::abortTouches()
{
    // Holds until a new touch begins on the active level; until then the end of a touch counts
    // neither as a tap nor as a wish to hurry.
    abortTouches_ = true;
    hud_->abortTouches();
}

void Level::onLevelTouch(display::TouchEvent& event)
{
    for (display::Touch* touch : event.getTouches(this)) {
        switch (touch->phase()) {
        case display::TouchPhase::Began:
            // Kept in global coordinates and converted only at the end, so the distance is the
            // finger's own travel even if the level moved under it.
            touchStarts_[touch->id()] = display::Point(touch->globalX(), touch->globalY());
            if (isActive())
                abortTouches_ = false;
            break;
        case display::TouchPhase::Ended:
            touchStarts_.erase(touch->id());
            // A touch while the rings drop speeds up the rest of the drop; finishAccounting() sets
            // the speed back.
            if (phase_ == Phase::DroppingRings && !abortTouches_)
                timeMultiplier_ = HURRIED_TIME_MULTIPLIER;
            break;
        default:
            break;
        }
    }
}

void Level::onImageTouch(LevelImage& image, display::TouchEvent& event)
{
    display::Touch* touch = event.getTouch(&image, display::TouchPhase::Ended);
    if (!touch || phase_ != Phase::Playing)
        return;
    if (!platform::AppLifecycle::isActive() || abortTouches_ || touch->cancelled())
        return;
    display::Point end = touch->location(&image);
    if (auto start = touchStarts_.find(touch->id()); start != touchStarts_.end()) {
        display::Point begin = image.globalToLocal(start->second);
        // A touch that began near the left edge and went right is a swipe; counted as a tap it
        // could cost the player a miss.
        if (begin.x < SWIPE_EDGE && end.x - begin.x > SWIPE_MIN_MOVE)
            return;
    }
    // The differences were placed in the lower picture. Both pictures have the same size, so a
    // point in either one can be tested there.
    std::vector<int> hits = lower_->checkForDifferenceAt(end.x, end.y);
    if (hits.empty()) {
        miss();
        return;
    }
    // Where differences overlap, the first one not yet found counts. A tap on found ones alone
    // does nothing and is no miss.
    auto unfound = std::find_if(hits.begin(), hits.end(), [this](int i) { return !rules_.isFound(i); });
    if (unfound != hits.end())
        rules_.tap(*unfound);
}

void Level::waitForTimeoutOrTouch(double delay, std::function<void()> action)
{
    // There is one wait at a time; a new one replaces the old.
    cancelWait();
    auto trigger = [this, action = std::move(action)] {
        // Ends the timer and the touch listener together, so whichever comes first runs the action
        // and the other can't run it again.
        cancelWait();
        // The action runs later from the run loop instead of inside the touch event or the clock's
        // advance, and the guard drops it if the level has been disposed by then.
        platform::RunLoop::main().setTimeout(1, lifetime_.guard(action));
    };
    waitCall_ = clock_.delayedCall(delay, trigger);
    waitTouch_ = addEventListener(display::Event::TOUCH, [this, trigger](display::Event& e) {
        auto& touches = static_cast<display::TouchEvent&>(e);
        if (!abortTouches_ && touches.getTouch(this, display::TouchPhase::Began))
            trigger();
    });
}

void Level::cancelWait()
{
    if (waitCall_)
        waitCall_->cancel();
    waitCall_.reset();
    waitTouch_.reset();
}

// Play.

void Level::miss()
{
    Assets::playSound("error");
    // A shake cut short would leave the content off its place and the next would start from there,
    // so x goes back to 0 first.
    clock_.removeTweens(content_.get());
    content_->setX(0);
    clock_.tween(content_, kShakeTime, Animations::SHAKE_3X)->animate(DisplayProperty::X, kShakeDistance);
    rules_.miss();
    showRestTime();
}

void Level::useWildcard()
{
    if (phase_ == Phase::Playing)
        rules_.useWildcard();
}

void Level::onFind(int index, Find how)
{
    // Only a tap earns score, and only in modes that have scores; a wildcard is taken off the HUD
    // instead.
    if (how == Find::Tap) {
        if (scoresEnabled())
            hud_->addScoreAnimated(rules_.mode()->getDifferenceScore(rules_.numPlayableImages()), 0.5);
        addMarker(DiffMarker::TYPE_FOUND, index);
    } else {
        hud_->consumeWildcardAnimated();
        addMarker(DiffMarker::TYPE_WILDCARD, index);
    }
}

void Level::onRingEarned()
{
    dispatchEventWith(RINGS_EARNED, display::Bubbles::Yes, 1);
}

void Level::onTimeLow()
{
    // The stream's id arrives through the callback, perhaps much later; the guard covers a level
    // disposed in the meantime.
    Assets::playSound("tick-tock", lifetime_.guard([this](platform::StreamId stream) {
        timeLowStream_ = stream;
        // The sound may start after the level was decided (its first load is slow).
        if (isDecided())
            stopTimeLowSound();
    }));
}

void Level::stopTimeLowSound()
{
    // Ids above 0 are running streams and -1 means none, so calling this twice does no harm.
    if (timeLowStream_ > 0)
        Assets::stopSound(timeLowStream_);
    timeLowStream_ = -1;
}

void Level::onHint(int index)
{
    display::Rectangle area = lower_->getDifferenceBoundsAt(index);
    const LevelImage& image = Helpers::getRandomInt(0, 2) == 0 ? *lower_ : *upper_;
    const double spread = imageHeight() / 7;
    // Dark and light sparkles together show on any picture.
    for (double shade : {0.0, 1.0}) {
        std::shared_ptr<display::ParticleSystem> sparkles = Assets::createParticleSystem("sparkles");
        if (!sparkles)
            return;
        display::ParticleConfig& config = sparkles->config();
        config.sourcePositionVariance = display::Point(spread, spread);
        config.startColor = {shade, shade, shade, 1};
        config.endColor = {shade, shade, shade, 0};
        // The area is relative to its picture, while the sparkles' layer starts at the content's
        // top, so the picture's y is added: at 505, an area at y 100 and 40 high gives 625.
        sparkles->setEmitterPosition(area.x + area.width / 2, image.y() + area.y + area.height / 2);
        sparkles_->addChild(sparkles);
        clock_.add(sparkles);
        // A plain pointer, because a shared one held by the system's own listener would keep the
        // system alive for good.
        display::ParticleSystem* emitter = sparkles.get();
        sparkles->addEventListener(display::Event::COMPLETE, [this, emitter](display::Event&) {
            clock_.remove(emitter);
            emitter->removeFromParent(display::Dispose::Yes);
        });
        sparkles->start(HINT_TIME);
    }
}

void Level::addMarker(const char* type, int index, std::function<void()> onShrunk)
{
    // As a std::string the type is compared by its characters, not by its address.
    std::string kind = type;
    Assets::playSound(kind == DiffMarker::TYPE_FOUND      ? "found-diff"
                           : kind == DiffMarker::TYPE_WILDCARD ? "wildcard-used"
                                                               : "sproing");
    auto marker = std::make_shared<DiffMarker>(kind);
    placeMarker(*marker, index);
    // placeMarker() leaves the marker at its final scale. A marker meant to end at 0.5 starts at
    // 1.5, invisible, and shrinks while it fades in.
    double finalScale = marker->scaleX();
    marker->setAlpha(0);
    marker->setScale(kMarkerStartScale * finalScale);
    markers_->addChild(marker);
    // Remembered with its index so that layOut() can place it again after a change of size.
    placedMarkers_.emplace_back(marker, index);
    clock_.tween(marker, kMarkerFadeTime)->fadeTo(1);
    auto& shrink = clock_.tween(marker, kMarkerShrinkTime, Transitions::EASE_IN_OUT_BACK)->scaleTo(finalScale);
    if (onShrunk)
        shrink.onComplete(std::move(onShrunk));
}

// A fourteenth of the level's height wide, centred on its difference but inside the
// image.
void Level::placeMarker(DiffMarker& marker, int index)
{
    const double size = height_ * kMarkerSizeRatio;
    const double h = imageHeight();
    display::Rectangle area = lower_->getDifferenceBoundsAt(index);
    // Back to 1 first, so that width() gives the natural width and placing it again doesn't
    // multiply the old scale. In a level 1000 high the marker becomes 71.4 wide.
    marker.setScale(1);
    marker.setScale(marker.width() > 0 ? size / marker.width() : 1);
    // A difference centred at x 10 gets its 71.4 wide marker at 35.7. The picture must be at least
    // as large as the marker, or the bounds of the clamp cross.
    marker.setPosition(std::clamp(area.x + area.width / 2, size / 2, width_ - size / 2),
                       std::clamp(area.y + area.height / 2, size / 2, h - size / 2));
}

// The end.

void Level::onDecided(Find lastFind)
{
    // Set first, so taps and wildcards stop counting while the end plays out.
    phase_ = Phase::Decided;
    stopTimeLowSound();
    if (int bonus = rules_.result()->numBonusRings(); bonus > 0)
        dispatchEventWith(RINGS_EARNED, display::Bubbles::Yes, bonus);

    const bool won = isCompleteWithSuccess();
    auto endCover = [this, won, lastFind] { showEndCover(won, lastFind); };
    // Three ways lead to the same end cover: a win against the clock first counts down the time
    // left, a win without a limit goes there at once, and a loss first shows what was missed.
    if (won && !infiniteTime())
        clock_.delayedCall(kCountDownDelay, [this, endCover] { runRestTimeCountDown(endCover); });
    else if (won)
        endCover();
    else
        showMissedMarkers(endCover);
}

void Level::runRestTimeCountDown(std::function<void()> onComplete)
{
    double rest = rules_.restTime(), total = rules_.totalTime();
    int score = rules_.mode()->getRestTimeScore(rest, total, rules_.numPlayableImages());
    // With nothing to add, the end cover follows without a count-down.
    if (score == 0) {
        onComplete();
        return;
    }
    // The share of time left sets the number of steps, and a total of 0 counts as none left
    // instead of dividing by it. The steps set the duration and pick the sound, so each possible
    // number needs its own "drrr-" sound.
    int steps = LevelResult::restTimeCountDownSteps(total > 0 ? rest / total : 0);
    double time = steps * LevelResult::COUNT_DOWN_STEP_TIME;
    Assets::playSound("drrr-" + std::to_string(steps));
    hud_->addScoreAnimated(score, time);
    // Only the HUD's display runs down to 0, over the same time as the score runs up; the rules
    // keep their rest time.
    clock_.tween(hud_, time)
        ->animate({[this] { return hud_->restTime(); }, [this](double v) { hud_->setRestTime(v); }}, 0)
        .onComplete(std::move(onComplete));
}

void Level::showMissedMarkers(std::function<void()> onComplete)
{
    std::vector<int> missing = rules_.missingDifferences();
    // The completion hangs on the last marker, so without one it has to be called here.
    if (missing.empty()) {
        onComplete();
        return;
    }
    for (std::size_t k = 0; k < missing.size(); ++k) {
        bool last = k + 1 == missing.size();
        int index = missing[k];
        // Three missed differences appear after 0, 0.25 and 0.5 s; the last has shrunk after 0.6 s
        // more, and only then, at 1.1 s, does the end cover follow.
        clock_.delayedCall(kMissedMarkerInterval * double(k), [this, index, last, onComplete] {
            addMarker(DiffMarker::TYPE_MISSED, index, last ? onComplete : std::function<void()>());
        });
    }
}

void Level::showEndCover(bool won, Find lastFind)
{
    // Removes the texts that setup() wrote for the start, so the closing cover shows the verdict
    // alone.
    cover_->setModeInfo("");
    cover_->setLevelInfo("");
    cover_->setBonusInfo("");
    cover_->setSubTitle(rules_.result()->motivationText());
    double timeout = !won                         ? Config::LEVEL_END_TIMEOUT_AFTER_SHOW_MISSING_DIFFS
                     : lastFind == Find::Tap ? Config::LEVEL_END_TIMEOUT_AFTER_SUCCESS
                                              : Config::LEVEL_END_TIMEOUT_AFTER_WILDCARD;
    waitForTimeoutOrTouch(timeout, [this] { bringCoverDown(); });
    // Sent after the count-down or the missed markers, so it comes later than the moment the rules
    // decided the level.
    dispatchEventWith(LEVEL_DECIDED, display::Bubbles::Yes, won);
}

void Level::dropResultRings(std::size_t entryIndex)
{
    const LevelResult& result = *rules_.result();
    // The entries form a chain: each drop calls this again with the next index when it is done,
    // and the index past the last one ends the accounting.
    if (entryIndex >= std::size_t(result.numResultEntries())) {
        finishAccounting();
        return;
    }
    const ResultEntry& entry = result.getResultEntryAt(int(entryIndex));
    cover_->dropRingsAnimated(entry.description(), entry.numRings(), [this, entryIndex] { dropResultRings(entryIndex + 1); });
}

void Level::finishAccounting()
{
    // Leaving DroppingRings keeps later touches from hurrying the clock, and the multiplier goes
    // back to 1 because the closing wait runs on that same clock.
    phase_ = Phase::Decided;
    timeMultiplier_ = 1;
    waitForTimeoutOrTouch(Config::LEVEL_END_TIMEOUT_AFTER_ACCOUNTING, [this] {
        // Set before the event, so its listeners find the level complete.
        phase_ = Phase::Complete;
        dispatchEventWith(LEVEL_COMPLETE, display::Bubbles::Yes, isCompleteWithSuccess());
    });
}

} // namespace game

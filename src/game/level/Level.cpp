#include "game/level/Level.h"

#include "game/level/DiffMarker.h"
#include "game/level/LevelCover.h"
#include "game/level/LevelGui.h"
#include "game/level/LevelImage.h"
#include "game/level/TimeBar.h"
#include "game/level/TutorialLayer.h"
#include "game/data/Config.h"
#include "game/data/GameMode.h"
#include "game/data/ImageData.h"
#include "game/data/Assets.h"
#include "game/kit/Animations.h"
#include "game/kit/FoldableQuad.h"
#include "game/base/Helpers.h"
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
constexpr double kFoldStagger = 0.25;
constexpr double kShakeTime = 0.3;
constexpr double kShakeDistance = 5;
constexpr double kMarkerFadeTime = 0.25;
constexpr double kMarkerShrinkTime = 0.6;
constexpr double kMarkerStartScale = 3;
constexpr double kMissedMarkerInterval = 0.25;
constexpr double kCountDownDelay = 1;
constexpr double kHighlightAlpha = 0.3;
// The marker is a fourteenth of the level's height wide.
constexpr double kMarkerSizeRatio = 1.0 / 14;
} // namespace

void Level::updateOuterMargin(double topInset, double bottomInset)
{
    OUTER_MARGIN = Helpers::isIPad() ? std::max({7.0, topInset, bottomInset}) : 7;
}

Level::Level(double width, double height, int imageIndex, std::shared_ptr<ImageData> imageData, int numDiffs,
             int numEasyDiffs, int numPlayableImages, int numWildcards)
    : width_(width), height_(height), imageIndex_(imageIndex), imageData_(std::move(imageData)),
      numPlayableImages_(numPlayableImages), numWildcardsAtStart_(numWildcards)
{
    assert(imageData_ && "Level: no image data");
    const double m = OUTER_MARGIN;
    const double gap = Config::GAP_BETWEEN_IMAGES;
    const double h = imageHeight();
    const double lowerY = (height_ + gap) / 2;

    background_ = addChild(std::make_shared<display::Container>());
    auto white = background_->addChild(std::make_shared<display::Quad>(width_ + 2 * m, height_ + 2 * m));
    white->setPosition(-m, -m);
    auto line = background_->addChild(std::make_shared<display::Quad>(width_, gap, display::Color::BLACK));
    line->setY(h);
    background_->setBlendMode(display::BlendMode::None);
    background_->setTouchable(false);

    content_ = addChild(std::make_shared<display::Container>());
    upper_ = content_->addChild(std::make_shared<LevelImage>(width_, h, imageData_));
    lower_ = content_->addChild(std::make_shared<LevelImage>(width_, h, imageData_));
    lower_->setY(lowerY);

    hud_ = std::make_shared<LevelGui>(width_);
    double barHeight = hud_->barHeight();
    numDiffs_ = lower_->addRandomDifferences(numDiffs, numEasyDiffs, 1.5 * barHeight, 3 * barHeight, barHeight / 2);

    highlights_ = content_->addChild(std::make_shared<display::Container>());
    highlights_->setY(lowerY);
    highlights_->setTouchable(false);
    if (Config::highlightDiffs()) {
        for (int i = 0; i < numDiffs_; ++i) {
            display::Rectangle area = lower_->getDifferenceBoundsAt(i).intersection({0, 0, width_, h});
            auto mark = highlights_->addChild(std::make_shared<display::Quad>(area.width, area.height, display::Color::RED));
            mark->setPosition(area.x, area.y);
            mark->setAlpha(kHighlightAlpha);
        }
    }

    markers_ = content_->addChild(std::make_shared<display::Container>());
    markers_->setY(lowerY);
    markers_->setTouchable(false);
    sparkles_ = content_->addChild(std::make_shared<display::Container>());
    sparkles_->setTouchable(false);

    cover_ = content_->addChild(
        std::make_shared<LevelCover>(width_, h, display::Color::fromHsv(Helpers::getRandomNumber(0, 1), 0.1, 0.9)));
    cover_->setY(lowerY);

    hud_->setY(height_ / 2);
    hud_->setVisible(false);
    content_->addChild(hud_);

    listeners_ += addEventListener(display::Event::TOUCH,
                                   [this](display::Event& e) { onLevelTouch(static_cast<display::TouchEvent&>(e)); });
    for (LevelImage* image : {upper_.get(), lower_.get()})
        listeners_ += image->addEventListener(display::Event::TOUCH, [this, image](display::Event& e) {
            onImageTouch(*image, static_cast<display::TouchEvent&>(e));
        });
    listeners_ += hud_->addEventListener(LevelGui::WILDCARD_TRIGGERED, [this](display::Event&) { useWildcard(); });
    listeners_ += hud_->addEventListener(TimeBar::TIME_LOW, [this](display::Event&) { onTimeLow(); });
    listeners_ += hud_->addEventListener(TimeBar::TIME_UP, [this](display::Event&) { onTimeUp(); });
    listeners_ += addEventListener(display::Event::ENTER_FRAME, [this](display::Event&) { onFrame(); });
}

Level::~Level() = default;

void Level::dispose()
{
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

// Properties kept by the HUD.

double Level::totalTime() const
{
    return hud_->totalTime();
}

bool Level::infiniteTime() const
{
    return hud_->infiniteTime();
}

bool Level::infiniteWildcards() const
{
    return hud_->infiniteWildcards();
}

bool Level::scoresEnabled() const
{
    return hud_->scoreVisible();
}

int Level::numWildcards() const
{
    return hud_->numWildcards();
}

void Level::setNumWildcards(int value)
{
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

double Level::defaultHintTime() const
{
    if (levelTime_ > 0)
        return std::clamp(levelTime_ / 5, Config::MIN_TIME_UNTIL_HINT_SHOWN, Config::MAX_TIME_UNTIL_HINT_SHOWN);
    return Config::MAX_TIME_UNTIL_HINT_SHOWN;
}

// Set-up and start.

void Level::setup(int index, GameMode& mode)
{
    index_ = index;
    mode_ = &mode;
    levelTime_ = mode.getLevelTime(index);
    hud_->setTotalTime(levelTime_);
    hud_->setRestTime(levelTime_);
    hud_->setNumWildcards(numWildcardsAtStart_);
    hud_->setScoreVisible(mode.hasScores());

    cover_->setTitle(Config::getText("imageX", imageIndex_ + 1));
    cover_->setSubTitle(Config::getText("findXDifferences", numDiffs_));
    cover_->setLevelInfo(mode.getLevelInfoText(index));
    cover_->setModeInfo(levelTime_ > 0 ? Config::getText("timeXSeconds", levelTime_) : Config::getText("noTimeLimit"));
}

void Level::addTutorialBoxes(bool showPauseTip, bool showSkipTip, bool showWildcardTip)
{
    if (tutorial_ || !(showPauseTip || showSkipTip || showWildcardTip))
        return;
    tutorial_ = std::make_shared<TutorialLayer>(width_, height_, showPauseTip, showSkipTip, showWildcardTip);
    content_->addChildAt(tutorial_, content_->childIndex(hud_.get()));
}

void Level::activate()
{
    if (active_) {
        Helpers::logWarning("Ignoring attempt to activate level that's already active.");
        return;
    }
    assert(mode_ && "Level::activate: set the level up first");
    active_ = true;
    Helpers::logInfo("Activated level {0}", index_);
    waitForTimeoutOrTouch(Config::LEVEL_START_TIMEOUT, [this] { liftCover(); });
}

void Level::liftCover()
{
    Assets::playSound("level-start");
    foldCover(false, [this] { onCoverLifted(); });
    hud_->setScaleY(0);
    hud_->setVisible(true);
    clock_.tween(hud_, kFoldTime, Transitions::EASE_OUT_BACK)->animate(DisplayProperty::ScaleY, 1).setDelay(kFoldStagger);
}

void Level::onCoverLifted()
{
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
    if (tutorial_) {
        // The fade that called this still runs on the layer's clock: let it finish there.
        auto layer = std::move(tutorial_);
        layer->setVisible(false);
        platform::RunLoop::main().setTimeout(0, lifetime_.guard([layer] { layer->removeFromParent(true); }));
    }
    takingTaps_ = true;
    timeUntilNextHint_ = defaultHintTime();
    paused_ = false;
}

// The cover folds like a page whose right corner goes first: its mask's top corners
// are lowered (lifting) or raised (bringing it down), the right one 0.25 s ahead.
void Level::foldCover(bool down, std::function<void()> onComplete)
{
    const double h = imageHeight();
    auto fold = std::make_shared<FoldableQuad>(width_, h);
    fold->setLeftHeight(down ? 0 : h);
    fold->setRightHeight(down ? 0 : h);
    cover_->setMask(fold);
    cover_->setVisible(true);
    const double target = down ? h : 0;
    clock_.tween(fold, kFoldTime, Transitions::EASE_IN)
        ->animate({fold.get(), &FoldableQuad::rightHeight, &FoldableQuad::setRightHeight}, target);
    clock_.tween(fold, kFoldTime, Transitions::EASE_IN_OUT)
        ->animate({fold.get(), &FoldableQuad::leftHeight, &FoldableQuad::setLeftHeight}, target)
        .setDelay(kFoldStagger)
        .onComplete([this, down, onComplete = std::move(onComplete)] {
            cover_->setMask(nullptr);
            cover_->setVisible(down);
            onComplete();
        });
}

void Level::bringCoverDown()
{
    Assets::playSound(completeWithSuccess_ ? "level-won" : "level-lost");
    highlights_->removeChildren(0, -1, true);
    foldCover(true, [this] {
        if (result_ && result_->numRings() > 0) {
            droppingRings_ = true;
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
    if (!active_)
        return;
    double t = passedSeconds * timeMultiplier_;
    clock_.advanceTime(t);
    hud_->advanceTime(t);
    cover_->advanceTime(t);
    if (tutorial_)
        tutorial_->advanceTime(t);
    if (paused_)
        return;
    hud_->advanceTimeBar(t);
    elapsedTime_ += t;
    timeUntilNextHint_ -= t;
    if (timeUntilNextHint_ < 0) {
        timeUntilNextHint_ = defaultHintTime() / 2;
        showHint();
    }
}

void Level::onFrame()
{
    if (!stage())
        return;
    double left = localToGlobal(display::Point(0, height_)).x;
    setVisible(left - OUTER_MARGIN + 1 < stage()->stageWidth());
}

// Touches.

void Level::abortTouches()
{
    abortTouches_ = true;
    hud_->abortTouches();
}

void Level::onLevelTouch(display::TouchEvent& event)
{
    for (display::Touch* touch : event.getTouches(this)) {
        switch (touch->phase()) {
        case display::TouchPhase::Began:
            touchStarts_[touch->id()] = display::Point(touch->globalX(), touch->globalY());
            if (active_)
                abortTouches_ = false;
            break;
        case display::TouchPhase::Ended:
            touchStarts_.erase(touch->id());
            if (droppingRings_ && !abortTouches_)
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
    if (!touch || !takingTaps_)
        return;
    if (paused_ || !platform::AppLifecycle::isActive() || abortTouches_ || touch->cancelled())
        return;
    display::Point end = touch->location(&image);
    if (auto start = touchStarts_.find(touch->id()); start != touchStarts_.end()) {
        display::Point begin = image.globalToLocal(start->second);
        if (begin.x < SWIPE_EDGE && end.x - begin.x > SWIPE_MIN_MOVE)
            return;
    }
    std::vector<int> hits = lower_->checkForDifferenceAt(end.x, end.y);
    if (hits.empty()) {
        miss();
        return;
    }
    auto unfound = std::find_if(hits.begin(), hits.end(), [this](int i) { return !isFound(i); });
    if (unfound == hits.end())
        return;
    if (scoresEnabled())
        hud_->addScoreAnimated(mode_->getDifferenceScore(numPlayableImages_), 0.5);
    addMarker(DiffMarker::TYPE_FOUND, *unfound);
    recordFind(*unfound, FindKind::Tap);
}

void Level::waitForTimeoutOrTouch(double delay, std::function<void()> action)
{
    cancelWait();
    auto trigger = [this, action = std::move(action)] {
        cancelWait();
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

bool Level::isFound(int index) const
{
    return std::find(foundIndices_.begin(), foundIndices_.end(), index) != foundIndices_.end();
}

std::vector<int> Level::missingDifferences() const
{
    std::vector<int> missing;
    for (int i = 0; i < numDiffs_; ++i)
        if (!isFound(i))
            missing.push_back(i);
    return missing;
}

int Level::randomMissingDifference() const
{
    std::vector<int> missing = missingDifferences();
    if (missing.empty())
        return -1;
    return missing[std::size_t(Helpers::getRandomInt(0, int(missing.size())))];
}

void Level::miss()
{
    Assets::playSound("error");
    double penalty = infiniteTime() ? 0 : Config::TIME_PENALTY_RATIO * totalTime();
    clock_.removeTweens(content_.get());
    content_->setX(0);
    clock_.tween(content_, kShakeTime, Animations::SHAKE_3X)->animate(DisplayProperty::X, kShakeDistance);
    elapsedTime_ += penalty;
    hud_->advanceTimeBar(penalty);
}

void Level::recordFind(int index, FindKind kind)
{
    foundIndices_.push_back(index);
    if (kind == FindKind::Tap) {
        ++numDiffsFoundUnaided_;
        timeUntilNextHint_ = defaultHintTime();
        dispatchEventWith(RINGS_EARNED, true, 1);
    } else {
        ++numWildcardsUsed_;
        Config::setHasUsedWildcard(true);
    }
    if (int(foundIndices_.size()) == numDiffs_)
        decide(true, kind);
}

bool Level::useWildcard()
{
    if (complete_ || paused_ || hud_->numWildcards() == 0)
        return false;
    int index = randomMissingDifference();
    if (index < 0)
        return false;
    hud_->consumeWildcardAnimated();
    addMarker(DiffMarker::TYPE_WILDCARD, index);
    recordFind(index, FindKind::Wildcard);
    return true;
}

void Level::onTimeLow()
{
    Assets::playSound("tick-tock", lifetime_.guard([this](platform::StreamId stream) {
        timeLowStream_ = stream;
        // The sound may start after the level was decided (its first load is slow).
        if (decided_)
            stopTimeLowSound();
    }));
}

void Level::stopTimeLowSound()
{
    if (timeLowStream_ > 0)
        Assets::stopSound(timeLowStream_);
    timeLowStream_ = -1;
}

void Level::onTimeUp()
{
    if (decided_)
        return;
    if (Config::autoWildcardEnabled()) {
        bool used = true;
        while (used && hud_->numWildcards() > 0 && numDiffsMissing() > 0)
            used = useWildcard();
    }
    if (!decided_ && numDiffsMissing() > 0)
        decide(false, FindKind::Tap);
}

void Level::showHint()
{
    if (complete_ || paused_)
        return;
    int index = randomMissingDifference();
    if (index < 0)
        return;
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
        sparkles->setEmitterPosition(area.x + area.width / 2, image.y() + area.y + area.height / 2);
        sparkles_->addChild(sparkles);
        clock_.add(sparkles);
        display::ParticleSystem* emitter = sparkles.get();
        sparkles->addEventListener(display::Event::COMPLETE, [this, emitter](display::Event&) {
            clock_.remove(emitter);
            emitter->removeFromParent(true);
        });
        sparkles->start(HINT_TIME);
    }
}

void Level::addMarker(const char* type, int index, std::function<void()> onShrunk)
{
    std::string kind = type;
    Assets::playSound(kind == DiffMarker::TYPE_FOUND      ? "found-diff"
                           : kind == DiffMarker::TYPE_WILDCARD ? "wildcard-used"
                                                               : "sproing");
    const double size = height_ * kMarkerSizeRatio;
    const double h = imageHeight();
    display::Rectangle area = lower_->getDifferenceBoundsAt(index);
    auto marker = std::make_shared<DiffMarker>(kind);
    double finalScale = marker->width() > 0 ? size / marker->width() : 1;
    marker->setPosition(std::clamp(area.x + area.width / 2, size / 2, width_ - size / 2),
                        std::clamp(area.y + area.height / 2, size / 2, h - size / 2));
    marker->setAlpha(0);
    marker->setScale(kMarkerStartScale * finalScale);
    markers_->addChild(marker);
    clock_.tween(marker, kMarkerFadeTime)->fadeTo(1);
    auto& shrink = clock_.tween(marker, kMarkerShrinkTime, Transitions::EASE_IN_OUT_BACK)->scaleTo(finalScale);
    if (onShrunk)
        shrink.onComplete(std::move(onShrunk));
}

// The end.

void Level::decide(bool won, FindKind lastFind)
{
    paused_ = true;
    decided_ = true;
    completeWithSuccess_ = won;
    stopTimeLowSound();
    LevelResult::Inputs inputs;
    inputs.numDiffs = numDiffs_;
    inputs.numDiffsFoundUnaided = numDiffsFoundUnaided_;
    inputs.numWildcardsUsed = numWildcardsUsed_;
    inputs.elapsedTime = elapsedTime_;
    inputs.levelTime = levelTime_;
    inputs.levelIndex = index_;
    inputs.won = won;
    inputs.hadPerfectLevelToday = hadPerfectLevelToday_;
    inputs.beginnerBonus = beginnerBonus_;
    inputs.numLevelsSinceLastWildcard = numLevelsSinceLastWildcard_;
    result_ = LevelResult::compile(inputs);
    if (int bonus = result_->numBonusRings(); bonus > 0)
        dispatchEventWith(RINGS_EARNED, true, bonus);

    auto endCover = [this, won, lastFind] { showEndCover(won, lastFind); };
    if (won && !infiniteTime())
        clock_.delayedCall(kCountDownDelay, [this, endCover] { runRestTimeCountDown(endCover); });
    else if (won)
        endCover();
    else
        showMissedMarkers(endCover);
}

void Level::runRestTimeCountDown(std::function<void()> onComplete)
{
    double rest = hud_->restTime(), total = hud_->totalTime();
    int score = mode_->getRestTimeScore(rest, total, numPlayableImages_);
    if (score == 0) {
        onComplete();
        return;
    }
    int steps = LevelResult::restTimeCountDownSteps(total > 0 ? rest / total : 0);
    double time = steps * LevelResult::COUNT_DOWN_STEP_TIME;
    Assets::playSound("drrr-" + std::to_string(steps));
    hud_->addScoreAnimated(score, time);
    clock_.tween(hud_, time)
        ->animate({[this] { return hud_->restTime(); }, [this](double v) { hud_->setRestTime(v); }}, 0)
        .onComplete(std::move(onComplete));
}

void Level::showMissedMarkers(std::function<void()> onComplete)
{
    std::vector<int> missing = missingDifferences();
    if (missing.empty()) {
        onComplete();
        return;
    }
    for (std::size_t k = 0; k < missing.size(); ++k) {
        bool last = k + 1 == missing.size();
        int index = missing[k];
        clock_.delayedCall(kMissedMarkerInterval * double(k), [this, index, last, onComplete] {
            addMarker(DiffMarker::TYPE_MISSED, index, last ? onComplete : std::function<void()>());
        });
    }
}

void Level::showEndCover(bool won, FindKind lastFind)
{
    cover_->setModeInfo("");
    cover_->setLevelInfo("");
    cover_->setBonusInfo("");
    cover_->setSubTitle(result_->motivationText());
    double timeout = !won                         ? Config::LEVEL_END_TIMEOUT_AFTER_SHOW_MISSING_DIFFS
                     : lastFind == FindKind::Tap ? Config::LEVEL_END_TIMEOUT_AFTER_SUCCESS
                                                  : Config::LEVEL_END_TIMEOUT_AFTER_WILDCARD;
    waitForTimeoutOrTouch(timeout, [this] { bringCoverDown(); });
    dispatchEventWith(LEVEL_DECIDED, true, won);
}

void Level::dropResultRings(std::size_t entryIndex)
{
    if (entryIndex >= std::size_t(result_->numResultEntries())) {
        finishAccounting();
        return;
    }
    const ResultEntry& entry = result_->getResultEntryAt(int(entryIndex));
    cover_->dropRingsAnimated(entry.description(), entry.numRings(), [this, entryIndex] { dropResultRings(entryIndex + 1); });
}

void Level::finishAccounting()
{
    droppingRings_ = false;
    timeMultiplier_ = 1;
    waitForTimeoutOrTouch(Config::LEVEL_END_TIMEOUT_AFTER_ACCOUNTING, [this] {
        complete_ = true;
        dispatchEventWith(LEVEL_COMPLETE, true, completeWithSuccess_);
    });
}

} // namespace game

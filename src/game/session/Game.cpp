/*
 * Runs a session as a horizontal strip: the pause board lies left of the current level, the next
 * level to its right, and the x of the whole game decides which is in view. moveToPhase slides x
 * to the place of a phase, and completeMove does what the arrival calls for, such as starting a
 * level, shifting to the next or raising the exit event. A level is started only once the one
 * after it has been prepared. preparing_, touched_ and a running phase tween hold back calls that
 * would cross one another. The order is prepare(), moveIn(), then advanceTime() for every step of
 * time.
 */
#include "game/session/Game.h"

#include "game/base/Helpers.h"
#include "game/board/PauseBoard.h"
#include "game/data/Album.h"
#include "game/data/AlbumStats.h"
#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/data/GameMode.h"
#include "game/data/ImageData.h"
#include "game/data/Player.h"
#include "game/kit/Background.h"
#include "game/kit/KitHelpers.h"
#include "game/kit/MilkGlass.h"
#include "game/level/Level.h"
#include "game/modals/ModalHost.h"
#include "game/modals/WaitModal.h"
#include "game/session/LevelPreparation.h"
#include "platform/display/framework/Framework.h"
#include "platform/display/input/KeyboardEvent.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/runtime/AppLifecycle.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace game {

namespace {

// The pause board fills the screen from its margin to the right edge: nine tenths of
// the width, but 300 to 450 points wide.
double boardWidth(double width)
{
    // A width of 375 gives 337.5, and 768 is held at 450. A width of 320 would give 288 and is
    // raised to 300, while a screen of 280 gets a board of 280, no wider than itself.
    double board = width - 0.1 * width;
    if (board < 300)
        board = std::min(width, 300.0);
    else if (board > 450)
        board = 450;
    return board;
}

// The second image that arrives is the one that lets the next level be prepared as
// well.
constexpr int kDownloadsToWaitFor = 2;

} // namespace

const char* Game::phaseName(Phase phase)
{
    switch (phase) {
    case Phase::Init: return "phaseInit";
    case Phase::Play: return "phasePlay";
    case Phase::Pause: return "phasePause";
    case Phase::Skip: return "phaseSkip";
    case Phase::Summary: return "phaseSummary";
    case Phase::Exit: return "phaseExit";
    }
    // Reached only by a value outside the enum; the switch names every phase.
    return "";
}

Game::Game(double width, double height, GameMode& mode, Player& player)
    : width_(width), height_(height), mode_(mode), player_(player), background_(MilkGlass::background())
{
    // Three screens wide, as the board, the current level and the next one stand side by side.
    auto glass = std::make_shared<MilkGlass>(3 * width, height + 2 * OVERLAP);
    glass->setPosition(-OVERLAP, -OVERLAP);
    backdrop_ = glass;
    addChild(backdrop_);

    startFlasher_ = KitHelpers::createQuad(width, height + 2 * OVERLAP);
    startFlasher_->setPosition(0, -OVERLAP);
    startFlasher_->setAlpha(0);
    addChild(startFlasher_);

    AlbumStats& stats = *player.albumStats();
    double board = boardWidth(width);
    pauseBoard_ = std::make_shared<PauseBoard>(mode, board, height, mode.getNumPlayableImages(stats), stats.numRings());
    pauseBoard_->setDefaultPlayerName(player.name());
    // Puts the board's right edge at -OUTER_MARGIN whatever its width. With the strip at width +
    // OUTER_MARGIN, its place in Phase::Pause, that edge meets the right edge of the screen.
    pauseBoard_->setX(-width - Level::OUTER_MARGIN + (width - board));
    addChild(pauseBoard_);
    listeners_ += pauseBoard_->addEventListener(PauseBoard::EXIT_TRIGGERED, [this](display::Event& e) {
        // An event without data clears the target of an earlier exit, so EXIT_GAME never carries
        // an old one.
        exitTarget_ = e.data().isNone() ? std::nullopt : std::optional<std::string>(e.data().toString());
        moveToPhase(Phase::Exit);
    });
    listeners_ += pauseBoard_->addEventListener(PauseBoard::CONTINUE_TRIGGERED,
                                                [this](display::Event&) { moveToPhase(Phase::Play); });

    levelContainer_ = std::make_shared<display::Container3D>();
    // The origin lies in the middle of the screen, so the tilt in setSessionX turns the levels
    // about their centre line. placeLevel makes up for it with its -width / 2.
    levelContainer_->setPosition(width / 2, height / 2);
    addChild(levelContainer_);
    listenToLevels();

    lifecycleListener_ = platform::AppLifecycle::addListener(
        {.onActivate = {}, .onDeactivate = lifetime_.guard([this] { onDeactivate(); })});
    setSessionX(targetX(Phase::Init));
}

void Game::setSize(double width, double height)
{
    // The strip's slide would end where the old width wanted it: it ends now.
    if (isPhaseTweenRunning())
        phaseTween_->complete();
    width_ = width;
    height_ = height;
    backdrop_->setWidth(3 * width);
    backdrop_->setHeight(height + 2 * OVERLAP);
    startFlasher_->setWidth(width);
    startFlasher_->setHeight(height + 2 * OVERLAP);
    double board = boardWidth(width);
    pauseBoard_->setSize(board, height);
    pauseBoard_->setX(-width - Level::OUTER_MARGIN + (width - board));
    // During the slide in the glass stays where the constructor put it; startCurrentLevel moves it
    // to the board's x when movingIn_ ends.
    if (!movingIn_)
        backdrop_->setX(pauseBoard_->x());
    levelContainer_->setPosition(width / 2, height / 2);
    for (int i = 0; i < levelContainer_->numChildren(); ++i) {
        auto& level = static_cast<Level&>(*levelContainer_->childAt(i));
        level.setSize(width, height);
        placeLevel(level, i);
    }
    // The strip jumps to the place of its phase, as the old x belonged to the old width.
    setSessionX(targetX(phase_));
}

Game::~Game()
{
    platform::AppLifecycle::removeListener(lifecycleListener_);
}

void Game::dispose()
{
    // Ended first, so that guarded callbacks no longer reach this session while it is taken apart.
    // Dismissing the wait dialog below, for one, must not lead into leaveDownloadWait.
    lifetime_.end();
    platform::AppLifecycle::removeListener(lifecycleListener_);
    lifecycleListener_ = 0;
    touchListener_.reset();
    downloadListener_.reset();
    listeners_.clear();
    clock_.purge();
    phaseTween_.reset();
    if (waitDialog_)
        waitDialog_->dismiss();
    waitDialog_.reset();
    if (loading_)
        loading_->dispose();
    loading_.reset();
    // Moving to Phase::Play turns dimming off for the whole device, so it is given back here
    // whatever the phase.
    Helpers::enableScreenDimming(true);
    Container::dispose();
}

Level* Game::levelAt(int index) const
{
    // The cast relies on levelContainer_ holding nothing but Level objects; loadLevel is where
    // they are added.
    return index < levelContainer_->numChildren() ? static_cast<Level*>(levelContainer_->childAt(index).get()) : nullptr;
}

Level* Game::currentLevel() const
{
    return levelAt(0);
}

Level* Game::nextLevel() const
{
    return levelAt(1);
}

bool Game::isPhaseTweenRunning() const
{
    // A tween that is kept but finished, or that has been taken off the clock, does not count as
    // running and must not block the next move.
    return phaseTween_ && !phaseTween_->isFinished() && clock_.contains(phaseTween_.get());
}

// Where x rests in each phase, cut to whole points. A width of 375 gives 0 for Play, 375 plus the
// margin for Pause and Summary, the negative of that for Skip, and 750 for Init and Exit: the
// strip comes in from the right and leaves that way.
double Game::targetX(Phase phase) const
{
    double m = Level::OUTER_MARGIN;
    switch (phase) {
    case Phase::Play: return 0;
    case Phase::Pause:
    case Phase::Summary: return std::trunc(width_ + m);
    case Phase::Skip: return std::trunc(-(width_ + m));
    case Phase::Init:
    case Phase::Exit: return std::trunc(2 * width_);
    }
    return 0;
}

// Where a swipe leads from the current phase. A phase that returns itself allows no movement that
// way, since onTouch uses the targets of both answers as the limits of the drag.
Game::Phase Game::nextPhase(Swipe swipe) const
{
    const bool right = swipe == Swipe::Right;
    switch (phase_) {
    case Phase::Play:
        if (right)
            return Phase::Pause;
        // Without a prepared level to the right there is nothing to skip to, so the strip stops at
        // 0.
        return mode_.canLevelsBeSkipped() && nextLevel() ? Phase::Skip : Phase::Play;
    case Phase::Pause: return right ? Phase::Exit : Phase::Play;
    case Phase::Skip: return right ? Phase::Play : Phase::Skip;
    case Phase::Init:
    case Phase::Summary:
    case Phase::Exit: return phase_;
    }
    return phase_;
}

void Game::setSessionX(double value)
{
    setX(value);
    // The levels turn away as the board comes in.
    double tilt = std::asin(std::min(1.0, TILT_DEPTH / height_));
    // The first tenth of the way leaves the levels flat. At a width of 400 the tilt begins at 40
    // and is half done at 220, as (220 - 40) / 360 = 0.5.
    double from = width_ / 10;
    if (value < from)
        levelContainer_->setRotationY(0);
    else if (value > width_)
        levelContainer_->setRotationY(tilt);
    else
        levelContainer_->setRotationY((value - from) / (width_ - from) * tilt);
    // The offset is 0 at the Init place, 2 * width_, and changes by only PARALLAX of each point
    // the strip moves. The background is held weakly, so it may be gone.
    if (auto background = background_.lock())
        background->setOffsetX((value - 2 * width_) * PARALLAX);
    // In the slide in, phase_ is Play already while x is still above 0; movingIn_ keeps the board
    // from showing on the way.
    pauseBoard_->setVisible(phase_ != Phase::Init && value > 0 && !movingIn_);
}

bool Game::canBuyImagePack() const
{
    AlbumStats& stats = *player_.albumStats();
    AlbumContent* album = player_.album();
    return stats.numRings() >= stats.nextImagePackPrice() && album && stats.numOwnedImages() < album->totalNumImages();
}

// Preparing -----------------------------------------------------------------------

void Game::prepare(std::function<void(Level& level)> onReady)
{
    // The throw is for a call made when a second level already exists. An earlier repeat passes on
    // to prepareNextLevel, and prepared_ keeps the listeners from being added twice.
    if (prepared_ && levelContainer_->numChildren() > 1)
        throw std::logic_error("'Prepare' can only be called once");
    if (!prepared_) {
        prepared_ = true;
        Helpers::onSystemBackButton(self(), [this](display::KeyboardEvent& e) { onBackKey(e); });
        touchListener_ = addEventListener(display::Event::TOUCH, [this](display::Event& e) {
            if (listeningForSwipes_)
                onTouch(static_cast<display::TouchEvent&>(e));
        });
    }
    prepareNextLevel(std::move(onReady));
}

// A negative result means that no image suits, and the callers then wait for downloads. Without an
// album the filter turns down every index.
int Game::chooseImage() const
{
    AlbumContent* album = player_.album();
    return player_.albumStats()->getRandomImageIndexForGameSession(
        mode_.imageRange(), [album](int index) { return album && album->isImageAvailable(index); });
}

void Game::prepareNextLevel(std::function<void(Level& level)> onReady)
{
    if (preparing_) {
        Helpers::logWarning("Attempting to prepare next level twice");
        return;
    }
    // Checked before preparing_ is set, so the throw leaves the session's state as it was.
    if (mode_.imageRange().length() < 2)
        throw std::runtime_error("Invalid image range in mode " + mode_.id());
    // Stays set across the wait and the load, which end in later callbacks. It is cleared when the
    // level is built, when there is no data or when the player gives up waiting.
    preparing_ = true;
    int imageIndex = chooseImage();
    if (imageIndex >= 0)
        loadLevel(imageIndex, std::move(onReady));
    else
        waitForDownloads(std::move(onReady));
}

void Game::waitForDownloads(std::function<void(Level& level)> onReady)
{
    Album* album = player_.albumStore();
    if (!album) {
        Helpers::logWarning("No album to download images from");
        return;
    }
    waitDialog_ = std::make_shared<WaitModal>(Config::getText("downloadInProgress..."), WaitModal::BackKey::GivesUp);
    waitDialog_->addEventListener(Modal::CLOSED, lifetime_.guard([this](display::Event& e) {
        // Only the player's own cancel leaves the session; a dialog dismissed because the images
        // came closes without this.
        if (e.data().isString() && e.data().toString() == WaitModal::CANCELLED)
            leaveDownloadWait();
    }));
    ModalHost::showModal(waitDialog_);
    // Held by pointer, as a lambda's copied captures are const and the count has to last from one
    // event to the next.
    auto arrived = std::make_shared<int>(0);
    downloadListener_ = album->addEventListener(Album::IMAGE_DOWNLOADED, [this, arrived, onReady](display::Event&) {
        if (++*arrived < kDownloadsToWaitFor)
            return;
        int imageIndex = chooseImage();
        // Still nothing playable in the mode's range: the dialog stays up and every
        // further image that arrives is another chance.
        if (imageIndex < 0)
            return;
        downloadListener_.reset();
        // The member is emptied before the dialog goes, so dispose() will not dismiss it a second
        // time. The level is loaded from the dismissal's callback, and preparing_ stays set until
        // then.
        std::shared_ptr<WaitModal> dialog = std::exchange(waitDialog_, nullptr);
        dialog->dismiss(lifetime_.guard([this, imageIndex, onReady] { loadLevel(imageIndex, onReady); }));
    });
    album->downloadImages(player_.albumStats()->getOwnedImageIndices());
}

void Game::leaveDownloadWait()
{
    // The images may never come (none of the mode's is owned, or the network is gone):
    // the player goes back to the menu rather than wait for ever.
    downloadListener_.reset();
    waitDialog_.reset();
    // Cleared by hand because no load will follow to do it.
    preparing_ = false;
    exitTarget_.reset();
    moveToPhase(Phase::Exit);
}

void Game::loadLevel(int imageIndex, std::function<void(Level& level)> onReady)
{
    Album* album = player_.albumStore();
    std::shared_ptr<ImageData> data = album ? album->getImageData(imageIndex) : nullptr;
    if (!data) {
        Helpers::logWarning("No data for image {0}", imageIndex);
        preparing_ = false;
        return;
    }
    // The data belongs to the level once it is built; until then a session that goes
    // disposes it (and the guard drops the completion). The completion, which the data
    // keeps, must not own it: a load still in flight when the program ends would keep
    // the two alive for each other.
    loading_ = data;
    std::weak_ptr<ImageData> loadingData = data;
    data->load(lifetime_.guard([this, imageIndex, loadingData, onReady] {
        std::shared_ptr<ImageData> data = loadingData.lock();
        if (!data)
            return;
        loading_.reset();
        preparing_ = false;
        auto level = LevelPreparation::build(width_, height_, imageIndex, data, mode_, *player_.albumStats());
        // The first level gets index 0, a level prepared behind index 4 gets 5.
        int index = levelContainer_->numChildren() ? currentLevel()->index() + 1 : 0;
        // The number of children before addChild is the slot the level will take: 0 in the middle,
        // 1 to the right.
        placeLevel(*level, levelContainer_->numChildren());
        setUpLevel(*level, index);
        levelContainer_->addChild(level);
        // Called after the level has joined the container, so currentLevel() and nextLevel()
        // already count it.
        if (onReady)
            onReady(*level);
    }));
}

void Game::setUpLevel(Level& level, int index)
{
    LevelPreparation::setUp(level, index, mode_);
}

void Game::startCurrentLevel()
{
    if (preparing_)
        return;
    Helpers::logInfo("Preparing next level, then starting current one.");
    startFlasher_->setAlpha(1);
    clock_.tween(startFlasher_, FLASH_TIME, display::Transitions::EASE_OUT)->fadeTo(0);
    // The rest waits until the next level is ready, which may be well after this call if its image
    // must load first. The level to start is therefore looked up inside the callback.
    prepareNextLevel([this](Level&) {
        Level* current = currentLevel();
        // Left during the slide in, the session already waits on the pause board.
        Helpers::enableScreenDimming(phase_ != Phase::Play);
        LevelPreparation::start(*current, *player_.albumStats(), player_.numGameOvers());
        listeningForSwipes_ = true;
        movingIn_ = false;
        PauseBoard& board = *pauseBoard_;
        board.setTitle(Config::getText("pause"));
        board.setLevel(current->index() + 1);
        board.setScore(current->score());
        board.setContinueButtonText(Config::getText("continueGame"));
        // A mode that can fail shows the offer only after a lost level, in the LEVEL_COMPLETE
        // listener.
        board.setShowTradeInfo(!mode_.canFail() && canBuyImagePack());
        board.removeLeaderboard();
        board.advanceTime(5);
        backdrop_->setX(board.x());
        if (current->index() == 0)
            board.setNumFoundRings(0);
        // The x does not change; the call is for its side effects, above all the board's
        // visibility now that movingIn_ is off.
        setSessionX(sessionX());
    });
}

// Phases --------------------------------------------------------------------------

void Game::moveIn()
{
    setSessionX(targetX(Phase::Init));
    moveToPhase(Phase::Play);
}

void Game::moveToPhase(Phase phase, std::string_view transition)
{
    if (touched_) {
        // Kept until the finger lifts, when onTouch carries it out. A later request replaces an
        // earlier one.
        postponedPhaseChange_ = std::make_pair(phase, std::string(transition));
        Helpers::logInfo("Delaying 'moveToPhase: {0}' because of active touch", phaseName(phase));
        return;
    }
    // Unlike a touch, a running slide does not postpone the request but drops it.
    if (isPhaseTweenRunning()) {
        Helpers::logInfo("Aborting change from {0} to {1} because of active phase tween", phaseName(phase_),
                         phaseName(phase));
        return;
    }
    Helpers::logInfo("Moving to phase: {0}", phaseName(phase));
    Helpers::enableScreenDimming(phase != Phase::Play);
    Assets::playSound("quick-swish");
    // The phase changes when the slide starts, not when it ends, so advanceTime and setSessionX
    // already go by the new one on the way.
    Phase previous = std::exchange(phase_, phase);
    lastTransition_ = std::string(transition);
    if (phase == Phase::Summary) {
        pauseBoard_->setContinueButtonText(Config::getText("playAgain"));
        pauseBoard_->setTitle(Config::getText("gameOver"));
        pauseBoard_->setShowScoreInfo(false);
    } else if (phase == Phase::Pause && previous == Phase::Play) {
        pauseBoard_->setShowScoreInfo(true);
    }

    double target = targetX(phase);
    // Within a point of the target there is no slide, and completeMove runs before this call
    // returns. onDeactivate relies on that.
    if (std::abs(sessionX() - target) <= 1) {
        setSessionX(target);
        completeMove();
        return;
    }
    std::string curve(transition);
    // The elastic curve overshoots in proportion to the distance. A spring-back of 40 points keeps
    // it, one of 160 gets the plain curve.
    if (curve == display::Transitions::EASE_OUT_ELASTIC && std::abs(sessionX() - target) > 100)
        curve = display::Transitions::EASE_OUT;
    phaseTween_ = clock_.tween(this, PHASE_MOVE_TIME, curve);
    phaseTween_->animate({this, &Game::sessionX, &Game::setSessionX}, target);
    phaseTween_->onComplete([this] {
        // Let go before completeMove, which may start another slide and store its tween here.
        phaseTween_.reset();
        completeMove();
    });
}

void Game::completeMove()
{
    Phase movedTo = phase_;
    switch (phase_) {
    case Phase::Exit: {
        display::EventData target = exitTarget_ ? display::EventData(*exitTarget_) : display::EventData();
        dispatchEventWith(EXIT_GAME, display::Bubbles::Yes, target);
        break;
    }
    case Phase::Skip: {
        Level* current = currentLevel();
        Level* next = nextLevel();
        if (current && next) {
            next->setScore(current->score());
            next->setNumWildcards(current->numWildcards());
            // Counts levels in a row solved without help: 2 becomes 3 after a level whose
            // differences were all found unaided, and any other level sets it back to 0.
            bool unaided = current->numDiffsFoundUnaided() == current->numDiffs();
            next->setNumLevelsSinceLastWildcard(unaided ? current->numLevelsSinceLastWildcard() + 1 : 0);
        }
        // Skip is only passed through. The next level stands on screen at the same place before
        // and after: slot 1 with x at -(width + margin), then slot 0 with x at 0, so the change
        // within one step is not seen.
        phase_ = Phase::Play;
        shiftLevels();
        setSessionX(0);
        startCurrentLevel();
        break;
    }
    case Phase::Play: {
        Level* current = currentLevel();
        // A level that completes while a slide is running has its own move dropped by moveToPhase.
        // The arrival in Play makes up for it here.
        if (current && current->isComplete())
            moveToPhase(current->isCompleteWithSuccess() ? Phase::Skip : Phase::Summary, lastTransition_);
        else if (current && !current->isActive())
            startCurrentLevel();
        break;
    }
    case Phase::Pause: pauseBoard_->setNumRingsAnimated(numRingsEarned_); break;
    case Phase::Summary: {
        Level* current = currentLevel();
        // Must come before prepareNextSession, which sets the earned rings to 0 and may dispose
        // the level whose score is read.
        pauseBoard_->concludeSession(current ? current->score() : 0, numRingsEarned_);
        prepareNextSession();
        break;
    }
    case Phase::Init: break;
    }
    if (phase_ != movedTo)
        Helpers::logInfo("Phase move complete; ended up in: {0}", phaseName(phase_));
}

void Game::shiftLevels()
{
    // The old level goes only when another stands behind it, so the container is not left without
    // a current level.
    if (levelContainer_->numChildren() == 2)
        levelContainer_->removeChildAt(0, display::Dispose::Yes);
    if (Level* current = currentLevel())
        placeLevel(*current, 0);
}

// The current level in the middle, the next one a screen and a margin to its right.
void Game::placeLevel(Level& level, int slot)
{
    level.setPosition(-width_ / 2 + (width_ + Level::OUTER_MARGIN) * slot, -level.levelHeight() / 2);
}

void Game::prepareNextSession()
{
    numRingsEarned_ = 0;
    // The summary stands where the pause board does.
    phase_ = Phase::Pause;
    shiftLevels();
    if (Level* current = currentLevel())
        setUpLevel(*current, 0);
}

void Game::advanceTime(double passedSeconds)
{
    // The clock goes first: a slide that ends here can change the phase and the current level,
    // which are therefore read afterwards. A level gets time only in Play, so it stands still
    // behind the pause board.
    clock_.advanceTime(passedSeconds);
    pauseBoard_->advanceTime(passedSeconds);
    if (phase_ == Phase::Play)
        if (Level* current = currentLevel())
            current->advanceTime(passedSeconds);
}

// Input ---------------------------------------------------------------------------

void Game::onTouch(display::TouchEvent& event)
{
    // One finger is followed at a time. While touchId_ is negative the first touch that begins is
    // taken; after that only the touch with that id counts, and other fingers are passed over.
    display::Touch* touch = nullptr;
    for (display::Touch* t : event.getTouches(this))
        if (touchId_ < 0 ? t->phase() == display::TouchPhase::Began : t->id() == touchId_) {
            touch = t;
            break;
        }
    if (!touch)
        return;
    // Worked out before the switch but not obeyed at once in Ended, which has to release the
    // finger in any case.
    bool ignored = phase_ == Phase::Exit || phase_ == Phase::Init || isPhaseTweenRunning() || pauseBoard_->positionLocked();

    switch (touch->phase()) {
    case display::TouchPhase::Began:
        if (ignored)
            return;
        touchId_ = touch->id();
        touched_ = true;
        swipe_ = false;
        touchStartX_ = touch->globalX();
        break;
    case display::TouchPhase::Moved: {
        if (ignored)
            return;
        double dx = touch->globalX() - touchStartX_;
        // A shorter movement is left to the buttons and the level as a tap. Once it is a swipe,
        // both give up their touches, so the lifted finger presses nothing.
        if (!swipe_ && std::abs(dx) > PAUSE_GESTURE_START_DISTANCE) {
            swipe_ = true;
            pauseBoard_->cancelAllButtons();
            if (Level* current = currentLevel())
                current->abortTouches();
        }
        if (swipe_) {
            double left = targetX(nextPhase(Swipe::Left)), right = targetX(nextPhase(Swipe::Right));
            // The step since the last event, not the whole dx, moves the strip, so it does not
            // jump by the start distance when the swipe begins.
            double moved = touch->globalX() - touch->previousGlobalX();
            setSessionX(std::clamp(sessionX() + moved, std::min(left, right), std::max(left, right)));
        }
        break;
    }
    case display::TouchPhase::Ended: {
        touchId_ = -1;
        // Cleared before any move below, as moveToPhase would otherwise postpone it again.
        touched_ = false;
        bool wasSwipe = std::exchange(swipe_, false);
        if (postponedPhaseChange_) {
            auto [phase, transition] = *std::exchange(postponedPhaseChange_, std::nullopt);
            moveToPhase(phase, transition);
            return;
        }
        if (ignored || !wasSwipe)
            return;
        double dx = touch->globalX() - touchStartX_;
        // Too short to count: moving to the phase the strip is already in brings it back to its
        // place.
        if (std::abs(dx) < PAUSE_GESTURE_TRIGGER_DISTANCE) {
            moveToPhase(phase_, display::Transitions::EASE_OUT_ELASTIC);
            return;
        }
        Phase next = nextPhase(dx > 0 ? Swipe::Right : Swipe::Left);
        if (next == Phase::Pause)
            Config::setHasSwipedToPause(true);
        else if (next == Phase::Skip)
            Config::setHasSwipedToSkip(true);
        moveToPhase(next);
        break;
    }
    case display::TouchPhase::Stationary:
    case display::TouchPhase::Hover: break;
    }
}

void Game::onBackKey(display::KeyboardEvent& event)
{
    // Leaving the app from a game would lose the session: the back key only ever
    // pauses here, and the board's exit button leaves to the menu.
    event.preventDefault();
    if (touched_ || isPhaseTweenRunning() || pauseBoard_->positionLocked())
        return;
    if (phase_ == Phase::Exit || phase_ == Phase::Init || phase_ == Phase::Pause)
        return;
    // Of the phases left here only Play leads to Pause; in Skip and Summary the key does nothing.
    if (nextPhase(Swipe::Right) == Phase::Pause) {
        swipe_ = false;
        moveToPhase(Phase::Pause);
    }
}

void Game::onDeactivate()
{
    if (!isOnStage() || phase_ != Phase::Play)
        return;
    // The system cancels the fingers that were down, and a spring-back still on its
    // way would take the strip back into play: the pause board must be what the
    // player finds on return.
    touched_ = false;
    swipe_ = false;
    touchId_ = -1;
    postponedPhaseChange_.reset();
    if (phaseTween_) {
        // Taken off the clock without being completed, so its completion callback does not run.
        clock_.remove(phaseTween_.get());
        phaseTween_.reset();
        // A slide that starts the level on arrival (the slide in, play again) arrives
        // at once instead: dropped, it would leave no level started, the board hidden
        // and the swipes off for good.
        Level* current = currentLevel();
        if (current && !current->isActive() && !current->isComplete()) {
            setSessionX(targetX(phase_));
            completeMove();
        }
    }
    // Set first, so that moveToPhase finds the strip in place and finishes at once, with no tween
    // that would need time to pass. It also needs touched_ cleared, or it would only postpone the
    // move.
    setSessionX(targetX(Phase::Pause));
    moveToPhase(Phase::Pause);
    // Draws the board now instead of waiting for the next frame, which may not come before the app
    // is left.
    if (display::Framework* framework = display::Framework::current())
        framework->render();
}

// The listeners sit on the container and look up the current level when called, so one set serves
// each level that passes through.
void Game::listenToLevels()
{
    listeners_ += levelContainer_->addEventListener(Level::LEVEL_DECIDED, [this](display::Event& e) {
        Level* level = currentLevel();
        if (!level)
            return;
        bool won = e.data().toBool();
        AlbumStats& stats = *player_.albumStats();
        // The result is recorded and the player marked for saving when the level is decided, apart
        // from LEVEL_COMPLETE, which moves the strip.
        stats.endLevel(level->imageIndex(), level->numDiffsFoundUnaided(), level->numWildcardsUsed(), won);
        if (!won)
            stats.endSession();
        player_.saveEventually();
    });
    listeners_ += levelContainer_->addEventListener(Level::LEVEL_COMPLETE, [this](display::Event& e) {
        bool won = e.data().toBool();
        std::string album = player_.album() ? player_.album()->name() : std::string();
        Helpers::logEvent("LevelComplete", nlohmann::json{{"mode", mode_.id()}, {"album", album}});
        if (!won) {
            int level = currentLevel() ? currentLevel()->index() + 1 : 0;
            Helpers::logEvent("GameComplete", nlohmann::json{{"mode", mode_.id()}, {"level", level}});
            pauseBoard_->setShowTradeInfo(canBuyImagePack());
        }
        moveToPhase(won ? Phase::Skip : Phase::Summary);
    });
    listeners_ += levelContainer_->addEventListener(Level::RINGS_EARNED, [this](display::Event& e) {
        int rings = e.data().toInt();
        // The rings go to the player's balance at once; this sum is what the board shows for the
        // session, on Pause and in the summary.
        numRingsEarned_ += rings;
        player_.albumStats()->addRings(rings);
        pauseBoard_->setShowTradeInfo(!mode_.canFail() && canBuyImagePack());
    });
    listeners_ += levelContainer_->addEventListener(Level::SCORE_CHANGED,
                                                    [this](display::Event& e) { pauseBoard_->setScore(e.data().toInt()); });
}

} // namespace game

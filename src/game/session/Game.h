#pragma once

#include "platform/display/anim/Juggler.h"
#include "platform/display/anim/Tween.h"
#include "platform/display/events/EventDispatcher.h"
#include "platform/display/scene/Container.h"
#include "platform/display/scene/Container3D.h"
#include "platform/display/scene/Image.h"
#include "platform/runtime/Lifetime.h"
#include "platform/runtime/RunLoop.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace display {
class KeyboardEvent;
class TouchEvent;
}

// A game session: levels of one mode, one after another, from the first until the
// player loses one (in Zen for as long as the player likes), then the session's
// summary and, from the same board, a new session or the way back to the menu.
//
// The session is a horizontal strip the player swipes: the pause board on the left,
// the current level in the middle, the next level (always prepared before the current
// one starts) on the right. Which part shows is the phase; a phase change slides the
// strip (0.75 s). A swipe becomes one after 20 points and changes the phase after 100;
// a shorter one springs back. A change asked for while a finger is down waits for it
// to lift; one asked for while the strip slides is dropped, and the arrival in play
// catches up with a level that was completed meanwhile.
//
// Hazards: the strip's position (sessionX) also tilts the levels, moves the
// application background (parallax) and shows or hides the pause board, so it is only
// ever set through setSessionX. A level completes inside its own event dispatch, so
// levels go only from the session's own tween completions. Preparing a level may wait
// for downloads behind a wait dialog; while a dialog is open the root does not
// advance the session. The back key gives that wait up and leaves the game, even
// before the session is on the display: "exitGame" then reaches only the session's
// own listeners.
//
// Owned by the root (the tests own one too); the player and the game mode must outlive
// it. Loop thread only; loads and downloads that complete after it has gone do nothing.

namespace game {

class Background;
class GameMode;
class ImageData;
class Level;
class PauseBoard;
class Player;
class WaitModal;

class Game : public display::Container {
public:
    enum class Phase { Init, Play, Pause, Skip, Summary, Exit };

    static constexpr const char* EXIT_GAME = "exitGame";
    static constexpr double PAUSE_GESTURE_START_DISTANCE = 20;
    static constexpr double PAUSE_GESTURE_TRIGGER_DISTANCE = 100;
    static constexpr double PHASE_MOVE_TIME = 0.75;
    static constexpr double FLASH_TIME = 1;
    // Above and below the screen, the backdrop and the flasher overlap what moves.
    static constexpr double OVERLAP = 60;
    // The tilt of the levels at the pause board: the angle whose sine is this over the
    // session's height.
    static constexpr double TILT_DEPTH = 55;
    static constexpr double PARALLAX = 0.15;

    // width and height: the safe area's, in points.
    Game(double width, double height, GameMode& mode, Player& player);
    ~Game() override;

    // Prepares the first level and calls back with it. Once only: a second call that
    // finds more than one level throws std::logic_error.
    void prepare(std::function<void(Level& level)> onReady = {});
    // From the init position into play; the first level starts on arrival.
    void moveIn();
    void advanceTime(double passedSeconds);
    // The safe area changed: board, levels and strip are laid out for the new size
    // where they stand (a slide on its way ends at once); play goes on as it was.
    void setSize(double width, double height);

    // The application background this session moves; the root's by default (through
    // the frosted glass's registration).
    void setBackground(std::weak_ptr<Background> background) { background_ = std::move(background); }

    double sessionX() const { return x(); }
    void setSessionX(double value);
    double targetX(Phase phase) const;
    // The phase a swipe leads to from the current one.
    enum class Swipe { Left, Right };
    Phase nextPhase(Swipe swipe) const;
    void moveToPhase(Phase phase, std::string_view transition = display::Transitions::EASE_OUT);

    static const char* phaseName(Phase phase);
    Phase phase() const { return phase_; }
    bool isPreparing() const { return preparing_; }
    bool isMovingIn() const { return movingIn_; }
    bool isTouched() const { return touched_; }
    bool isPhaseTweenRunning() const;
    int numRingsEarned() const { return numRingsEarned_; }
    const std::optional<std::string>& exitTarget() const { return exitTarget_; }
    double sessionWidth() const { return width_; }
    double sessionHeight() const { return height_; }
    GameMode& mode() const { return mode_; }

    // Null without one.
    Level* currentLevel() const;
    Level* nextLevel() const;
    PauseBoard& pauseBoard() const { return *pauseBoard_; }
    const display::Container3D& levelContainer() const { return *levelContainer_; }
    const display::DisplayObject& backdrop() const { return *backdrop_; }
    const display::DisplayObject& startFlasher() const { return *startFlasher_; }
    // The download wait dialog while it is up.
    WaitModal* waitDialog() const { return waitDialog_.get(); }
    display::Juggler& juggler() { return clock_; }

    void dispose() override;

private:
    Level* levelAt(int index) const;
    bool canBuyImagePack() const;
    void prepareNextLevel(std::function<void(Level& level)> onReady);
    void waitForDownloads(std::function<void(Level& level)> onReady);
    void leaveDownloadWait();
    void loadLevel(int imageIndex, std::function<void(Level& level)> onReady);
    int chooseImage() const;
    void setUpLevel(Level& level, int index);
    void startCurrentLevel();
    void completeMove();
    void shiftLevels();
    void placeLevel(Level& level, int slot);
    void prepareNextSession();

    void onTouch(display::TouchEvent& event);
    void onBackKey(display::KeyboardEvent& event);
    void onDeactivate();
    void listenToLevels();

    double width_;
    double height_;
    GameMode& mode_;
    Player& player_;
    display::Juggler clock_;
    std::shared_ptr<display::DisplayObject> backdrop_;
    std::shared_ptr<display::Image> startFlasher_;
    std::shared_ptr<PauseBoard> pauseBoard_;
    std::shared_ptr<display::Container3D> levelContainer_;
    std::weak_ptr<Background> background_;

    Phase phase_ = Phase::Init;
    int numRingsEarned_ = 0;
    bool touched_ = false;
    bool swipe_ = false;
    int touchId_ = -1;
    double touchStartX_ = 0;
    std::optional<std::pair<Phase, std::string>> postponedPhaseChange_;
    std::shared_ptr<display::Tween> phaseTween_;
    // The curve of the last move: a move that continues it keeps it.
    std::string lastTransition_ = display::Transitions::EASE_OUT;
    bool movingIn_ = true;
    bool prepared_ = false;
    bool listeningForSwipes_ = false;
    std::optional<std::string> exitTarget_;
    bool preparing_ = false;
    std::shared_ptr<WaitModal> waitDialog_;
    std::shared_ptr<ImageData> loading_;

    display::ScopedListener touchListener_;
    display::ScopedListener downloadListener_;
    display::ListenerGroup listeners_;
    platform::ListenerId lifecycleListener_ = 0;
    platform::Lifetime lifetime_;
};

} // namespace game

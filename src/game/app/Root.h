#pragma once

#include "game/app/ScreenSetup.h"
#include "game/data/Player.h"
#include "game/modals/ModalHost.h"
#include "platform/display/scene/Container.h"
#include "platform/runtime/Lifetime.h"
#include "platform/runtime/RunLoop.h"

#include <memory>
#include <optional>
#include <string>

namespace display {
class Framework;
}

// The root object of the display framework: it owns the application background, the
// one open dialog, and (with the menu and the game session) what plays. Started by the
// start-up sequence when assets and game services are ready, it starts the music, logs
// the player in (the guest when sign-in fails), activates the album (offering "Retry"
// for as long as that fails, typically offline on a first start), asks the album for the
// owned images whenever their number changes, and checks every 2.5 s whether another
// player signed in to the game service.
//
// Frame loop: while a dialog is open only the dialog advances, so a dialog freezes
// everything behind it; otherwise the menu and the game session advance while they are
// on the stage. The menu stands in the safe area, its panels over the frosted glass
// that shows the background's blurred copy (MilkGlass::setBackground).
//
// "startGame" (the start panel) makes a session of the chosen mode, moves the menu out,
// lets the session prepare its first level and moves it in; "exitGame" (the session,
// optionally naming a panel) disposes it, moves the menu back in (onto that panel) and
// saves and refreshes the player's statistics in the background. During a game the
// music stays off, whatever the activation does.
//
// For development, the command line may ask for a single level (PlayLevel): it starts
// once the album is activated and leaves an empty screen when it is over; or for a
// menu panel, which the menu opens as soon as it has started.
//
// Made by the framework, lives for the run; loop thread only. Its timers and service
// completions are guarded by its lifetime.

namespace game {

class Background;
class Game;
class Level;
class Menu;
class Modal;
class PlayLevel;

class Root : public display::Container {
public:
    static constexpr double PLAYER_CHECK_INTERVAL_MS = 2500;
    static constexpr double FIELD_OF_VIEW = 0.75;

    explicit Root(display::Framework& framework);
    ~Root() override;

    // The root of the running framework; null before it exists.
    static Root* current();
    // The command line's panel (--panel NAME): the menu goes there once it has started,
    // as if the start panel had asked for it.
    static void requestPanel(std::string name);

    // A second call logs a warning and does nothing.
    void start(const ScreenSetup& screen);
    // The screen changed size (a window resized, a phone turned): background, menu,
    // game session, the developer's level and the open dialog are laid out again in the
    // new stage and safe area, keeping what they show and where play stands.
    void layOut(const ScreenSetup& screen);
    void onActivate();
    void onDeactivate();

    // Shows a dialog on top of everything, replacing (and disposing) one still open. The
    // dialog is removed and disposed once it has dispatched "modalClosed"; listeners the
    // caller added before showing it hear that event first. ModalHost::showModal comes
    // here (the root's ModalHost is the current one).
    void showModal(std::shared_ptr<Modal> modal) { modals_.show(std::move(modal)); }

    bool isActive() const { return isActive_; }
    // Null before start.
    Background* background() const { return background_.get(); }
    Menu* menu() const { return menu_.get(); }
    // The screen's safe area, in points: where menu and game are laid out.
    const display::Rectangle& safeArea() const;
    // Null before the login completes.
    Player* player() const { return player_.get(); }
    Modal* modal() const { return modals_.modal(); }
    // The developer's single level (--play-level) while it plays.
    PlayLevel* playLevel() const { return playLevel_.get(); }
    // The game session from "startGame" until it raised "exitGame".
    Game* game() const { return game_.get(); }

private:
    void onLoggedIn(std::unique_ptr<Player> player, const std::optional<std::string>& error);
    void activateAlbum();
    void onAlbumActivated();
    void onAlbumActivationFailed(const std::string& error);
    void onNumImagesChanged();
    void identifyUser();
    void showMenu();
    void armPlayerCheck();
    void checkPlayer();
    void advanceTime(double passedSeconds);
    void startPlayLevel();
    void openRequestedPanel();
    void startGame();
    void exitGame(const std::optional<std::string>& targetPanel);

    display::Framework& framework_;
    std::optional<ScreenSetup> screen_;
    std::shared_ptr<Background> background_;
    std::shared_ptr<Menu> menu_;
    std::unique_ptr<Player> player_;
    // From start until the login hands it to the player.
    std::unique_ptr<AlbumContent> preparedAlbum_;
    ModalHost modals_{*this};
    std::shared_ptr<PlayLevel> playLevel_;
    std::shared_ptr<Game> game_;
    display::ScopedListener playerImagesListener_;
    bool isActive_ = true;
    bool started_ = false;
    platform::TimerId playerCheckTimer_ = 0;
    platform::Lifetime lifetime_;
};

} // namespace game

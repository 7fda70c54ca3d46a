#pragma once

#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"
#include "support/kit/KitStage.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {
class Background;
class Menu;
class Panel;
class Player;
}
namespace platform {
class GameServicePlatform;
}

// The menu as the root shows it, on a kit stage (the game's assets, texts and sound
// log, touches and keys on the virtual clock): the application background below
// everything, the menu in the safe area (from safeAreaTop down), advanced with every
// frame while no dialog is open, the panels' screen set as the root sets it, and a
// guest player whose album has 50 standard and 10 bonus images (a FakeAlbum, whose
// ranges the game modes take) and owns its 20 initial ones.
//
// With served images, the album is the real album store instead, of a numbered album
// (at least 20 standard images) built by the album tool and served on loopback as the
// game's album server, at image dimension 512; prepareSite may change what is served
// before the album is activated.
//
// The game services are the given platform (none by default), initialised before
// the menu is made, so the start-up indicator names the service they offer; with
// signIn their player is the one who plays.
//
// One at a time, on the main run loop; loop thread only.

namespace testsupport {

class MenuStage {
public:
    struct Options {
        double width = 375;
        double height = 667;
        double safeAreaTop = 0;
        KitStage::Screen screen = KitStage::Screen::None;
        // Without a screen: a window of the test's own, or none.
        display::Window* window = nullptr;
        std::shared_ptr<platform::GameServicePlatform> services;
        int servedStandardImages = 0;
        int servedBonusImages = 0;
        // The site's folder (the album below media/quibly/albums/default/512) and its server.
        std::function<void(const std::filesystem::path& site, LoopbackHttpServer& server)> prepareSite;
        // The services' player signs in before the album is activated, and plays
        // instead of a guest.
        bool signIn = false;
    };

    MenuStage() : MenuStage(Options{}) {}
    explicit MenuStage(Options options);
    ~MenuStage();
    MenuStage(const MenuStage&) = delete;
    MenuStage& operator=(const MenuStage&) = delete;

    KitStage& kit() { return kit_; }
    game::Menu& menu() { return *menu_; }
    game::Player& player() { return *player_; }
    game::Background& background() { return *background_; }

    void start();
    void frames(double seconds) { kit_.frames(seconds); }
    // Frames while the run loop delivers what workers post (downloads, files), until
    // done or the seconds have passed.
    bool framesUntil(const std::function<bool()>& done, double seconds = 30);
    // Null without served images.
    LoopbackHttpServer* server() { return server_.get(); }
    // Runs the main loop (its frames too) until no file or network work is in flight
    // and the game services' queue is idle, so their answers have all arrived.
    void settle();
    // The screen took a new size, as the root passes it on: the stage and the
    // background take it, the menu the safe area below safeAreaTop.
    void resize(double width, double height);
    // Gives the player the first bonus image.
    void ownBonusImage();

    // The current panel raises "navigateTo" or "navigateBack", as its buttons do.
    void navigateTo(const std::string& name);
    void navigateBack();
    // A tap at the centre of the object's bounds on the stage.
    void tapOn(const display::DisplayObject& object);

    // The panels of the stack that are on the display, bottom first.
    std::vector<game::Panel*> panelsShown() const;

private:
    void serveAlbum();

    Options options_;
    KitStage kit_;
    std::unique_ptr<TempDir> site_;
    std::unique_ptr<LoopbackHttpServer> server_;
    std::unique_ptr<game::Player> player_;
    std::shared_ptr<game::Background> background_;
    std::shared_ptr<game::Menu> menu_;
    display::ScopedListener frameListener_;
};

} // namespace testsupport

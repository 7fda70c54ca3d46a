#pragma once

#include "game/app/ScreenSetup.h"
#include "platform/display/framework/Framework.h"
#include "platform/display/framework/Window.h"
#include "platform/display/scene/Image.h"
#include "platform/runtime/Lifetime.h"
#include "platform/runtime/RunLoop.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class MusicMixer;
class SoundEffectPlayer;
}

// The launch of the game. Made by the program once its window exists: it creates the
// analytics client, chooses the display mode, puts the launch picture on the screen at
// once, and a millisecond later does the rest: moves old files into the storage
// directory, reads the settings and texts, opens the local leaderboards, registers the
// tween curves, initialises the game services and the app-rating service, computes the
// screen geometry and starts the display framework with the application root, which
// loads the basic assets under a progress bar. When both the assets and the game
// services are ready (the readiness gate) the root starts and the launch layers fade
// away. For the rest of the run it forwards deactivation (suspend) and activation.
//
// On a desktop the only deactivation is quitting (window close, Ctrl+Q, SIGTERM, the
// script's quit): it runs the same path, so the local leaderboards and the analytics
// buffer are saved whenever the program ends.
//
// The launch layers lie on the framework's native overlay, a layer of screen pixels
// drawn above the stage; before the framework exists the launch picture is painted
// into the window directly.
//
// Errors that escape a callback of the run loop are swallowed at that boundary (logged
// in debug builds): the game carries on with its next event.
//
// One per run, on the loop thread; it must outlive nothing but what it creates.

namespace game {

class Root;
class SimpleProgressBar;

struct StartupPlatform {
    // Where the game draws; its drawable is the screen the game fills.
    display::Window* window = nullptr;
    // The program's sound; without it the game is silent.
    platform::SoundEffectPlayer* effects = nullptr;
    platform::MusicMixer* music = nullptr;
    // Overrides the density the window reports.
    std::optional<double> dpi;
    // Called once the display framework exists, before it starts: input back ends and
    // scripts attach here.
    std::function<void(display::Framework&)> onFrameworkCreated;
};

class Startup {
public:
    static constexpr double LAUNCH_FADE_TIME = 0.5;
    static constexpr double PROGRESS_BAR_WIDTH = 0.65;  // of the screen's width
    static inline const std::vector<double> ASSET_SCALES{1, 2, 3, 4};

    explicit Startup(StartupPlatform platform);
    ~Startup();
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

    // Normal for screens longer than 1.95 times their width, the platform's full-screen
    // mode on an iPad, the interactive full screen elsewhere.
    static display::DisplayMode chooseDisplayMode(double widthPixels, double heightPixels, bool iPad);
    // What the window says about the screen, as the screen geometry reads it.
    static ScreenInfo screenInfo(const display::Window& window, std::optional<double> dpi);

    // Null until start has run.
    display::Framework* framework() const { return framework_.get(); }
    Root* root() const;
    const std::optional<ScreenSetup>& screen() const { return screen_; }
    // Null once the launch layers have faded out.
    SimpleProgressBar* progressBar() const { return progressBar_.get(); }
    bool isGateOpen() const { return gateOpened_; }

private:
    void showLaunchBackground();
    void paintLaunchBackground();
    void start();
    void createLaunchScreen();
    void initServices();
    void createFramework();
    void resize();
    void onBasicAssetsLoaded();
    void onBasicAssetsProgress(double ratio);
    void onGameServicesInitialized();
    void startGameIfReady();
    void fadeOut(std::shared_ptr<display::DisplayObject> layer);
    void activate();
    void deactivate();
    std::shared_ptr<display::Image> launchPicture(const std::shared_ptr<display::Texture>& texture) const;
    void placeLaunchPicture(display::Image& picture) const;
    void placeProgressBar() const;
    // Again for the screen's size, while the launch layers show.
    void placeLaunchLayers() const;

    StartupPlatform platform_;
    double screenWidth_ = 0;
    double screenHeight_ = 0;
    // Shared by both launch layers and the textures' "title-blurred".
    std::shared_ptr<display::Texture> launchTexture_;
    std::shared_ptr<display::Image> launchBackground_;
    std::shared_ptr<display::Container> launchScreen_;
    std::shared_ptr<SimpleProgressBar> progressBar_;
    std::optional<ScreenSetup> screen_;
    std::unique_ptr<display::Framework> framework_;
    bool basicAssetsLoaded_ = false;
    bool gameServicesInitialized_ = false;
    bool gateOpened_ = false;
    platform::ListenerId lifecycleListener_ = 0;
    platform::Lifetime lifetime_;
};

} // namespace game

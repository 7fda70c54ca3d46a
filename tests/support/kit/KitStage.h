#pragma once

#include "game/modals/ModalHost.h"
#include "platform/display/framework/Framework.h"
#include "platform/display/scene/Container.h"
#include "platform/image/Bitmap.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A stage for the interface kit's tests, built the way the program builds its own:
// the game's Assets loaded at asset scale 2 from the repository's asset folders (once
// per test binary), the English texts through Config, sound through the real sound
// board on a silent device, and a layer with a modal host advanced each frame as the
// root advances its own. Touches and keys go through the framework's own queue and
// take effect in the next frame; time moves only by frame() and frames(), so every
// timing is exact.
//
// The application directory it gives the game holds the installation's settings
// (config/) and every asset folder but the sound effects, so each sound the kit asks
// for is logged as "Sound not found: NAME": sounds() reads them back from the log, in
// order.
//
// With a screen, the stage is drawn on a headless GL window of twice its size in
// pixels (content scale 2, as on a phone) and shot() returns what it shows; the
// window is made once per test binary and never closed (closing the last GL context
// unloads Mesa's driver, which then leaves its own allocations behind at exit).
//
// A test of the application's root gives the framework that root instead of the kit's
// plain container: the root then brings its own dialogs, so the stage has no modal
// host and no layer of the kit's (modals() and layer() are not to be used), and the
// root is made in the loop's next turn, as the framework makes every root.
//
// One at a time, on the main run loop; loop thread only.

namespace testsupport {

class KitStage {
public:
    static constexpr double FRAME = 1.0 / 60;
    enum class Screen { None, Headless };

    using RootFactory = std::function<std::shared_ptr<display::DisplayObject>(display::Framework& framework)>;

    // window: a window of the test's own (a fake that records what is asked of it) for
    // a stage without a screen.
    explicit KitStage(double width = 375, double height = 667, Screen screen = Screen::None,
                      RootFactory root = nullptr, display::Window* window = nullptr);
    ~KitStage();
    KitStage(const KitStage&) = delete;
    KitStage& operator=(const KitStage&) = delete;

    display::Framework& framework() { return *framework_; }
    display::Stage& stage() { return framework_->stage(); }
    // Where tests put what they look at; dialogs go above it.
    display::Container& layer() { return *layer_; }
    game::ModalHost& modals() { return *modals_; }

    void frame(double seconds = FRAME);
    // Frames of FRAME seconds until seconds have passed (the last one shorter).
    void frames(double seconds);

    // Finger 1 (or another) in stage points; each call is one frame.
    void down(double x, double y, int finger = 1);
    void move(double x, double y, int finger = 1);
    void up(double x, double y, int finger = 1);
    void tap(double x, double y);
    void cancelTouches();
    // The back key; returns whether a listener prevented the platform's default.
    bool back();

    // The kit's asset folders hold no music: this gives the sound board a second of a
    // quiet tone as its music, for tests of what turns the music on and off.
    static void provideMusic();

    // The sounds asked for since the stage was made or the last clearSounds().
    std::vector<std::string> sounds() const;
    void clearSounds();
    const LogCapture& log() const { return log_; }

    // The frame as drawn (RGBA, 2 pixels per point); empty without a screen.
    platform::Bitmap shot();
    // Writes a shot as PNG into the folder named by QUIBLY_KIT_SHOTS, if that is set.
    static void keep(const platform::Bitmap& shot, const std::string& name);

private:
    LogCapture log_;
    TempDir deviceRoot_;
    std::unique_ptr<display::Framework> framework_;
    std::shared_ptr<display::Container> layer_;
    std::unique_ptr<game::ModalHost> modals_;
    display::ScopedListener frameListener_;
    std::size_t soundsFrom_ = 0;
};

} // namespace testsupport

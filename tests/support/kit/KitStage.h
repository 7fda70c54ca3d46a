#pragma once

#include "game/modals/ModalHost.h"
#include "platform/display/Container.h"
#include "platform/display/Framework.h"
#include "platform/image/Bitmap.h"
#include "platform/runtime/RunLoop.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

// A stage for the interface kit's tests, built the way the game builds its own: the
// game's fonts and textures (2x) from the repository's asset folders, the English
// texts through Config, a layer with a modal host advanced each frame like the root's,
// and the sounds the kit asks for recorded in sounds. Touches and keys are fed through
// the framework's own queue and take effect in the next frame; time moves only by
// frame() and frames(), so every timing is exact.
//
// With a screen, the stage is drawn on a headless GL window of twice its size in
// pixels (content scale 2, as on a phone) and shot() returns what it shows; the
// window is made once per test binary and never closed (closing the last GL context
// unloads Mesa's driver, which then leaves its own allocations behind at exit).
//
// One at a time; loop thread only.

namespace testsupport {

class KitStage {
public:
    static constexpr double FRAME = 1.0 / 60;
    enum class Screen { None, Headless };

    explicit KitStage(double width = 375, double height = 667, Screen screen = Screen::None);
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

    // The frame as drawn (RGBA, 2 pixels per point); empty without a screen.
    platform::Bitmap shot();
    // Writes a shot as PNG into the folder named by QUIBLY_KIT_SHOTS, if that is set.
    static void keep(const platform::Bitmap& shot, const std::string& name);

    std::vector<std::string> sounds;

private:
    TempDir deviceRoot_;
    platform::RunLoop loop_;
    std::unique_ptr<display::Framework> framework_;
    std::shared_ptr<display::Container> layer_;
    std::unique_ptr<game::ModalHost> modals_;
    display::ScopedListener frameListener_;
};

} // namespace testsupport

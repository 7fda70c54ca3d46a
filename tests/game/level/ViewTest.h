#pragma once

#include "game/data/ImageData.h"
#include "platform/display/framework/Framework.h"
#include "platform/display/scene/Container.h"
#include "platform/display/sdl/SdlWindow.h"

#include "support/TempDir.h"
#include "support/kit/KitStage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// What the tests of the level's views share: a fresh virtual-time run loop per test
// and, on it, the interface kit's test stage (320 x 480 points, no screen): the game's
// assets, English texts, settings on a temporary device root, and the sound board,
// where every effect the views play is logged as "Sound not found: NAME" (sounds()).
// Frames run as the loop turns, so the level's timers and its frames move together.
//
// Image data files are made from a plain picture pair: the original green left of
// x = 100 and red to the right, the altered copy blue all over, with the differences
// given.

namespace testsupport {

class ViewTest : public ::testing::Test {
public:
    struct Diff {
        double x, y, width, height;
        int rating = 2;
    };

protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<game::ImageData> imageData(int width, int height, double safeX, const std::vector<Diff>& diffs);

    KitStage& stage() { return *stage_; }
    display::Framework& framework() { return stage_->framework(); }
    // Where the tests put their views: on the stage.
    display::Container& layer() { return stage_->layer(); }
    const LogCapture& log() const { return stage_->log(); }
    std::vector<std::string> sounds() const { return stage_->sounds(); }
    int soundCount(const std::string& name) const;
    void clearSounds() { stage_->clearSounds(); }
    // Runs until the sound has played (at most timeoutSeconds); the loop clock then (ms),
    // or -1.
    double waitForSound(const std::string& name, double timeoutSeconds = 20);

    // One offscreen GL window for the whole run, never closed: closing the last GL
    // context unloads Mesa's driver, which then leaves its own allocations unreachable
    // at exit. Throws display::sdl::SdlError without a GL context.
    static display::sdl::SdlWindow* offscreenWindow();
    // Seconds on the virtual loop clock.
    static void run(double seconds);

private:
    std::unique_ptr<KitStage> stage_;
    TempDir files_;
    int fileCount_ = 0;
};

} // namespace testsupport

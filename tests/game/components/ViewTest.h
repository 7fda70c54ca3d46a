#pragma once

#include "game/data/ImageData.h"
#include "platform/audio/MusicMixer.h"
#include "platform/audio/SoundEffectPlayer.h"
#include "platform/display/Framework.h"
#include "platform/display/sdl/SdlWindow.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// What the tests of the level's views share: a virtual-time run loop, settings on a
// temporary device root with the game's own English texts, the game's assets (loaded
// through Assets once per test binary, textures at asset scale 2), the game's tween
// curves, and the sound board on a silent device.
//
// The application directory holds the shipped assets but of the sound effects only
// "tick-tock": every other effect logs "Sound not found: NAME" when played, which is
// how the tests see which sounds played and when.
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
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<game::ImageData> imageData(int width, int height, double safeX, const std::vector<Diff>& diffs);
    int soundCount(const std::string& name) const;

    // One offscreen GL window for the whole run, never closed: closing the last GL
    // context unloads Mesa's driver, which then leaves its own allocations unreachable
    // at exit. Throws display::sdl::SdlError without a GL context.
    static display::sdl::SdlWindow* offscreenWindow();
    // Display tree without a window: a stage of this size; frames run as the loop turns.
    std::unique_ptr<display::Framework> makeFramework(double stageWidth, double stageHeight, display::Window* window = nullptr);
    // Seconds on the virtual loop clock.
    static void run(double seconds);

    TempDir root;
    TempDir files;
    LogCapture log;
    std::vector<std::string> sounds;
    // Loop clock (ms) of each sound.
    std::vector<double> soundTimes;
    std::unique_ptr<platform::SoundEffectPlayer> effects;
    int fileCount = 0;

private:
    std::unique_ptr<platform::MusicMixer> mixer_;
    display::Juggler soundClock_;
    int soundObserver_ = 0;
};

} // namespace testsupport

/*
 * Prepares the surroundings of each view test and makes image data for it. SetUp starts a fresh
 * virtual run loop before the stage is built on it, and TearDown goes the opposite way. Sounds are
 * found by searching the stage's log, and time passes only while the loop is run.
 */
#include "ViewTest.h"

#include "game/data/GameMode.h"
#include "game/data/ImageDataFile.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/TextureContainer.h"
#include "platform/runtime/AppLifecycle.h"
#include "platform/runtime/RunLoop.h"

#include <algorithm>

namespace testsupport {

void ViewTest::SetUp()
{
    platform::RunLoop::resetMain({platform::TimeMode::Virtual});
    platform::AppLifecycle::reset();
    stage_ = std::make_unique<KitStage>(320, 480);
    game::GameMode::resetAll();
}

void ViewTest::TearDown()
{
    stage_.reset();
    platform::RunLoop::resetMain();
}

int ViewTest::soundCount(const std::string& name) const
{
    std::vector<std::string> played = sounds();
    return int(std::count(played.begin(), played.end(), name));
}

// A sound already in the log ends the wait at once, and the result is then the present time, not
// when it was played. Clear the sounds first to wait for a new one.
double ViewTest::waitForSound(const std::string& name, double timeoutSeconds)
{
    platform::RunLoop& loop = platform::RunLoop::main();
    return loop.runUntil([&] { return soundCount(name) > 0; }, timeoutSeconds * 1000) ? loop.nowMs() : -1;
}

std::shared_ptr<game::ImageData> ViewTest::imageData(int width, int height, double safeX, const std::vector<Diff>& diffs)
{
    platform::Bitmap stacked(width, 2 * height);
    for (int y = 0; y < 2 * height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = stacked.pixel(x, y);
            // The original fills the upper half and the altered copy the lower, so rows from
            // height on turn blue.
            p[y >= height ? 2 : x < 100 ? 1 : 0] = 255;
            p[3] = 255;
        }
    nlohmann::json differences = nlohmann::json::array();
    for (const Diff& d : diffs)
        differences.push_back({{"x", d.x}, {"y", d.y}, {"width", d.width}, {"height", d.height}, {"rating", d.rating}});
    nlohmann::json record = {{"width", width}, {"height", height}, {"safe_x", safeX}, {"differences", differences}};
    // The counter gives each file its own name within a test.
    auto file = files_ / ("image" + std::to_string(++fileCount_) + ".atf");
    platform::FileSystem::writeFileAtomic(
        file, game::ImageDataFile::build(platform::TextureContainer::encode(stacked, platform::TexturePayloadFormat::Png),
                                         record));
    auto data = std::make_shared<game::ImageData>(file);
    bool loaded = false;
    data->load([&] { loaded = true; });
    // Loading reports back through the loop, so it has to turn until the callback, which writes to
    // a local variable, has come.
    platform::RunLoop::main().runUntil([&] { return loaded; }, 60000);
    return data;
}

display::sdl::SdlWindow* ViewTest::offscreenWindow()
{
    static display::sdl::SdlWindow* window =
        new display::sdl::SdlWindow(display::sdl::SdlWindowOptions{.width = 100, .height = 100, .headless = true});
    return window;
}

void ViewTest::run(double seconds)
{
    platform::RunLoop::main().runFor(seconds * 1000);
}

} // namespace testsupport

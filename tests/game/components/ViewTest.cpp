#include "ViewTest.h"

#include "game/data/Config.h"
#include "game/data/GameMode.h"
#include "game/data/ImageDataFile.h"
#include "game/data/LevelAssets.h"
#include "game/utils/Animations.h"
#include "platform/display/AssetManager.h"
#include "platform/display/Container.h"
#include "platform/display/Transitions.h"
#include "platform/fs/Directories.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/TextureContainer.h"
#include "platform/runtime/AppLifecycle.h"
#include "platform/runtime/Device.h"
#include "platform/runtime/RunLoop.h"

#include <algorithm>
#include <map>

namespace testsupport {

namespace {
const std::filesystem::path kSource = QUIBLY_SOURCE_DIR;

std::map<std::string, std::shared_ptr<display::Texture>, std::less<>>& textures()
{
    static std::map<std::string, std::shared_ptr<display::Texture>, std::less<>> loaded;
    return loaded;
}
} // namespace

void ViewTest::SetUpTestSuite()
{
    if (!textures().empty())
        return;
    platform::RunLoop::resetMain({platform::TimeMode::Virtual});
    display::AssetManager assets(platform::RunLoop::main());
    assets.enqueue(kSource / "assets/textures/2x", 2);
    assets.enqueue(kSource / "assets/fonts/bmp");
    bool loaded = false;
    assets.loadQueue([&] { loaded = true; });
    platform::RunLoop::main().runUntil([&] { return loaded; }, 60000);
    for (const std::string& name : assets.getTextureNames())
        textures()[name] = assets.getTexture(name);
}

void ViewTest::SetUp()
{
    platform::RunLoop::resetMain({platform::TimeMode::Virtual});
    platform::AppLifecycle::reset();
    platform::Directories::useDeviceRoot(root.path());
    platform::Directories::setApplicationDirectory(kSource);
    platform::Device::setPreferredLanguages({"en"});
    game::Config::reset();
    game::Config::init();
    game::GameMode::resetAll();
    game::Animations::registerTransitions();
    game::LevelAssets::install({
        [](std::string_view name) {
            auto found = textures().find(name);
            return found == textures().end() ? nullptr : found->second;
        },
        [this](const std::string& name, game::LevelAssets::SoundStart onStart) {
            sounds.push_back(name);
            soundTimes.push_back(platform::RunLoop::main().nowMs());
            if (onStart)
                onStart(int(sounds.size()));
        },
        [this](platform::StreamId stream) { stoppedStreams.push_back(stream); },
    });
}

void ViewTest::TearDown()
{
    game::LevelAssets::reset();
    game::Config::reset();
    display::Transitions::reset();
    platform::Device::reset();
    platform::Directories::reset();
    platform::RunLoop::resetMain();
}

int ViewTest::soundCount(const std::string& name) const
{
    return int(std::count(sounds.begin(), sounds.end(), name));
}

std::shared_ptr<game::ImageData> ViewTest::imageData(int width, int height, double safeX, const std::vector<Diff>& diffs)
{
    platform::Bitmap stacked(width, 2 * height);
    for (int y = 0; y < 2 * height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = stacked.pixel(x, y);
            p[y >= height ? 2 : x < 100 ? 1 : 0] = 255;
            p[3] = 255;
        }
    nlohmann::json differences = nlohmann::json::array();
    for (const Diff& d : diffs)
        differences.push_back({{"x", d.x}, {"y", d.y}, {"width", d.width}, {"height", d.height}, {"rating", d.rating}});
    nlohmann::json record = {{"width", width}, {"height", height}, {"safe_x", safeX}, {"differences", differences}};
    auto file = files / ("image" + std::to_string(++fileCount) + ".atf");
    platform::FileSystem::writeFileAtomic(
        file, game::ImageDataFile::build(platform::TextureContainer::encode(stacked, platform::TexturePayloadFormat::Png),
                                         record));
    auto data = std::make_shared<game::ImageData>(file);
    bool loaded = false;
    data->load([&] { loaded = true; });
    platform::RunLoop::main().runUntil([&] { return loaded; }, 60000);
    return data;
}

std::unique_ptr<display::Framework> ViewTest::makeFramework(double stageWidth, double stageHeight, display::Window* window)
{
    display::FrameworkOptions options;
    options.stageWidth = stageWidth;
    options.stageHeight = stageHeight;
    auto framework = std::make_unique<display::Framework>([] { return std::make_shared<display::Container>(); }, window,
                                                          platform::RunLoop::main(), options);
    framework->start();
    platform::RunLoop::main().runUntil([&] { return framework->root() != nullptr; }, 1000);
    return framework;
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

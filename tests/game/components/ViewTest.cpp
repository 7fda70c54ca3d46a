/*
 * Gives each test a fresh virtual-time setting, while the assets are loaded once and kept.
 * SetUpTestSuite fills the asset store; SetUp then rebuilds the run loop, directories, settings,
 * tween curves and sound players, and TearDown takes them down. Sounds are observed through the
 * log: most effects are absent from the application directory, so playing one logs a warning whose
 * name and time are stored. Waiting means running the main loop until a callback has done its
 * work, as imageData and makeFramework do.
 */
#include "ViewTest.h"

#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/data/GameMode.h"
#include "game/data/ImageDataFile.h"
#include "game/utils/Animations.h"
#include "platform/audio/AudioDevice.h"
#include "platform/display/Container.h"
#include "platform/display/Transitions.h"
#include "platform/fs/Directories.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/TextureContainer.h"
#include "platform/runtime/AppLifecycle.h"
#include "platform/runtime/Device.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"

#include <algorithm>

namespace testsupport {

namespace {
const std::filesystem::path kSource = QUIBLY_SOURCE_DIR;
// Must match the start of the logged line exactly: the observer cuts off this many characters and
// takes the rest as the sound's name.
constexpr std::string_view kSoundNotFound = "[Warning] Sound not found: ";

// The shipped assets by symbolic links, with "tick-tock" the only sound effect.
const std::filesystem::path& applicationDirectory()
{
    static TempDir app("quibly-view-app");
    // A static initialiser runs once, which matters because creating a link that already exists
    // would throw.
    static bool made = [] {
        std::filesystem::path assets = app.path() / "assets";
        // The effects folder is a real one, so that it can hold a single link. It also creates
        // "audio", which the link to the music below needs as its parent.
        std::filesystem::create_directories(assets / "audio/fx");
        for (const char* part : {"textures", "fonts", "text", "particle-systems", "catalog.json", "audio/music"})
            std::filesystem::create_symlink(kSource / "assets" / part, assets / part);
        std::filesystem::create_symlink(kSource / "assets/audio/fx/tick-tock.mp3", assets / "audio/fx/tick-tock.mp3");
        return true;
    }();
    (void)made;
    return app.path();
}

platform::AudioDevice& audioDevice()
{
    // Not deleted on purpose of lifetime: the device outlives the players and mixers that the
    // tests build on it, whatever the order of destruction at exit.
    static platform::AudioDevice* device = new platform::AudioDevice();
    return *device;
}
} // namespace

void ViewTest::SetUpTestSuite()
{
    // Runs for each suite derived from this fixture; a texture already in the store means that an
    // earlier suite has done the loading.
    if (game::Assets::getTexture("df-ring"))
        return;
    // Loaded once for the binary: the store keeps its textures and fonts across the
    // tests' fresh run loops.
    platform::RunLoop::resetMain({platform::TimeMode::Virtual});
    platform::Directories::setApplicationDirectory(applicationDirectory());
    bool loaded = false;
    // The supplement is asked for when the basic assets are in, so the flag stands for both. The
    // wait is limited to 60000 ms of loop time.
    game::Assets::loadBasicAssets(2, [&] { game::Assets::loadSupplementAssets([&] { loaded = true; }); });
    platform::RunLoop::main().runUntil([&] { return loaded; }, 60000);
    platform::Directories::reset();
}

void ViewTest::SetUp()
{
    // The fresh loop comes first, since the sound players below are built on it. The directories
    // are set before the settings are initialised.
    platform::RunLoop::resetMain({platform::TimeMode::Virtual});
    platform::AppLifecycle::reset();
    platform::Directories::useDeviceRoot(root.path());
    platform::Directories::setApplicationDirectory(applicationDirectory());
    platform::Device::setPreferredLanguages({"en"});
    game::Config::reset();
    game::Config::init();
    game::GameMode::resetAll();
    game::Animations::registerTransitions();
    effects = std::make_unique<platform::SoundEffectPlayer>(audioDevice(), platform::RunLoop::main());
    mixer_ = std::make_unique<platform::MusicMixer>(audioDevice().format());
    game::Assets::useSound(*effects, *mixer_, soundClock_);
    soundObserver_ = platform::Log::addObserver([this](std::string_view line) {
        if (line.starts_with(kSoundNotFound)) {
            sounds.emplace_back(line.substr(kSoundNotFound.size()));
            // Pushed together with the name, so that sounds[i] was played at soundTimes[i].
            soundTimes.push_back(platform::RunLoop::main().nowMs());
        }
    });
}

void ViewTest::TearDown()
{
    // The observer holds a pointer to this fixture, so it goes before the fixture's parts do.
    platform::Log::removeObserver(soundObserver_);
    // The board stays with Assets until the next test's; nothing plays on it meanwhile.
    effects.reset();
    mixer_.reset();
    game::Config::reset();
    display::Transitions::reset();
    platform::Device::reset();
    platform::Directories::reset();
    // Last, because the effects player was made with the loop that this replaces.
    platform::RunLoop::resetMain();
}

int ViewTest::soundCount(const std::string& name) const
{
    return int(std::count(sounds.begin(), sounds.end(), name));
}

// Writes the picture pair with its record to a file and loads it back through the game's own
// reader, so the result is ready for use on return.
std::shared_ptr<game::ImageData> ViewTest::imageData(int width, int height, double safeX, const std::vector<Diff>& diffs)
{
    platform::Bitmap stacked(width, 2 * height);
    for (int y = 0; y < 2 * height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = stacked.pixel(x, y);
            // The channel is 0 red, 1 green or 2 blue. With a height of 50, row 49 is green at x =
            // 99 and red at x = 100, while row 50 begins the altered copy and is blue throughout.
            p[y >= height ? 2 : x < 100 ? 1 : 0] = 255;
            p[3] = 255;
        }
    nlohmann::json differences = nlohmann::json::array();
    for (const Diff& d : diffs)
        differences.push_back({{"x", d.x}, {"y", d.y}, {"width", d.width}, {"height", d.height}, {"rating", d.rating}});
    nlohmann::json record = {{"width", width}, {"height", height}, {"safe_x", safeX}, {"differences", differences}};
    // The counter gives every call its own file, so images of one test do not overwrite each
    // other.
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
    // The root is made while the loop turns, not by the constructor, so callers would otherwise
    // get a framework with a null root.
    platform::RunLoop::main().runUntil([&] { return framework->root() != nullptr; }, 1000);
    return framework;
}

display::sdl::SdlWindow* ViewTest::offscreenWindow()
{
    // Should the constructor throw, the static stays uninitialised and the next call tries again.
    static display::sdl::SdlWindow* window =
        new display::sdl::SdlWindow(display::sdl::SdlWindowOptions{.width = 100, .height = 100, .headless = true});
    return window;
}

void ViewTest::run(double seconds)
{
    platform::RunLoop::main().runFor(seconds * 1000);
}

} // namespace testsupport

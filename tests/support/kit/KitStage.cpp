/*
 * Sets up the game's display, assets, texts and silent sound for one test and takes them down
 * again. The application folder, the sound device, the loaded assets and the headless window are
 * kept from stage to stage; the framework, the device root and the log belong to a single stage.
 * Touch calls queue a touch and run a frame, whose ENTER_FRAME listener advances the shared sound
 * clock and then the dialogs. Sounds are read back from the captured log, beginning at a line
 * index the stage remembers.
 */
#include "support/kit/KitStage.h"

#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/data/SoundBoard.h"
#include "game/kit/Animations.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundEffectPlayer.h"
#include "platform/display/input/KeyboardEvent.h"
#include "platform/display/scene/Stage.h"
#include "platform/display/sdl/SdlWindow.h"
#include "platform/fs/Directories.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"
#include "platform/runtime/Device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace testsupport {

namespace {
// Must match the start of the logged line to the letter, the space at its end included: sounds()
// takes whatever follows it as the sound's name.
constexpr const char* kSoundNotFound = "[Warning] Sound not found: ";

// The repository's assets without the sound effects, made once per binary and removed
// at its exit.
const std::filesystem::path& applicationDirectory()
{
    static TempDir dir("quibly-kit-app");
    static bool made = [] {
        const std::filesystem::path source = std::filesystem::path(QUIBLY_SOURCE_DIR) / "assets";
        std::filesystem::create_directories(dir.path() / "assets");
        for (const char* entry : {"catalog.json", "fonts", "particle-systems", "text", "textures"})
            std::filesystem::create_symlink(source / entry, dir.path() / "assets" / entry);
        std::filesystem::create_symlink(std::filesystem::path(QUIBLY_SOURCE_DIR) / "config", dir.path() / "config");
        return true;
    }();
    (void)made;
    return dir.path();
}

// Sound for the whole binary: a silent device, the real effect player, and a clock of
// its own that every kit stage advances with its frames (the program's board runs on
// the framework's main clock, which dies with each stage here).
struct Sound {
    // Stays ahead of effects, whose initializer takes it: members are built in the order of their
    // declaration.
    platform::AudioDevice device;
    platform::SoundEffectPlayer effects{device, platform::RunLoop::main()};
    display::Juggler clock;
};

Sound& sound()
{
    // Never deleted, because Assets is given its parts once and stays loaded across stages, each
    // of which has a framework of its own.
    static Sound* s = new Sound;
    return *s;
}

// Does nothing once an asset manager exists, so just the first stage pays for loading. The
// supplement assets are asked for in the callback of the basic ones, and the loop runs until the
// second callback has set loaded, which lives on this stack frame.
void loadAssets()
{
    if (game::Assets::manager())
        return;
    game::Assets::useSound(sound().effects, sound().device.musicMixer(), sound().clock);
    bool loaded = false;
    game::Assets::loadBasicAssets(2, [&] { game::Assets::loadSupplementAssets([&] { loaded = true; }); });
    if (!platform::RunLoop::main().runUntil([&] { return loaded; }, 60000))
        throw std::runtime_error("KitStage: the assets did not load");
}

// The assets stay loaded from test to test and go when the tests are over, while the
// display's own class-level registries, which dying textures report to, still exist.
struct DropAssetsAtTheEnd : ::testing::Environment {
    void TearDown() override { game::Assets::reset(); }
};
// The variable exists for its initializer, which registers the environment before main runs.
// GoogleTest owns the object and calls TearDown after the last test, still ahead of the
// destruction of statics.
[[maybe_unused]] ::testing::Environment* const dropAssets = ::testing::AddGlobalTestEnvironment(new DropAssetsAtTheEnd);

// The first call fixes the size: 375 x 667 points make a window of 750 x 1334 pixels, and a later
// call for 320 x 480 finds 750 where it needs 640 and throws.
display::sdl::SdlWindow& headlessWindow(double width, double height)
{
    static display::sdl::SdlWindow* window = new display::sdl::SdlWindow({"kit", int(2 * width), int(2 * height), true});
    if (window->drawableWidth() != int(2 * width) || window->drawableHeight() != int(2 * height))
        throw std::logic_error("KitStage: one screen size per test binary");
    return *window;
}
} // namespace

KitStage::KitStage(double width, double height, Screen screen, RootFactory root, display::Window* ownWindow)
{
    platform::Directories::useDeviceRoot(deviceRoot_.path());
    platform::Directories::setApplicationDirectory(applicationDirectory());
    platform::Device::setPreferredLanguages({"en-US"});
    game::Config::reset();
    game::Config::init();
    game::Animations::registerTransitions();
    loadAssets();
    // The assets stay from test to test, but the music an earlier test started runs on
    // the run loop that test had.
    game::Assets::soundBoard()->stopMusic();
    // Counting starts here, so that lines logged while the assets loaded do not show up in
    // sounds().
    soundsFrom_ = log_.lines().size();

    display::Window* window = screen == Screen::Headless ? &headlessWindow(width, height) : ownWindow;
    // Asked before the lambda below moves root away; afterwards the parameter no longer tells
    // whether a factory was given.
    bool ownRoot = root == nullptr;
    // Reads framework_ when it is called, not when it is made. A given factory may therefore run
    // only after the assignment below is complete, not from within the Framework constructor.
    display::Framework::RootFactory makeRoot = [this, root = std::move(root)]() -> std::shared_ptr<display::DisplayObject> {
        return root ? root(*framework_) : std::make_shared<display::Container>();
    };
    framework_ = std::make_unique<display::Framework>(std::move(makeRoot), window, platform::RunLoop::main(),
                                                      display::FrameworkOptions{.stageWidth = width, .stageHeight = height});
    framework_->stage().setColor(0x808080);
    framework_->start();
    if (ownRoot) {
        layer_ = framework_->stage().addChild(std::make_shared<display::Container>());
        modals_ = std::make_unique<game::ModalHost>(framework_->stage());
    }
    frameListener_ = framework_->stage().addEventListener(display::Event::ENTER_FRAME, [this](display::Event& e) {
        sound().clock.advanceTime(e.data().toNumber());
        if (modals_)
            modals_->advanceTime(e.data().toNumber());
    });
}

// The listener goes first, as it captures this and uses modals_; the modal host goes before the
// framework whose stage it was made on. The shared clock is purged so that nothing of this test
// runs on in the next. deviceRoot_ is a member and outlives this body, so Directories lets go of
// the folder before it is removed.
KitStage::~KitStage()
{
    frameListener_.reset();
    modals_.reset();
    framework_.reset();
    sound().clock.purge();
    game::Config::reset();
    platform::Device::reset();
    platform::Directories::reset();
}

void KitStage::frame(double seconds)
{
    framework_->advanceTime(seconds);
}

void KitStage::frames(double seconds)
{
    // frames(0.04) runs two frames of 1/60 s and one of about 0.0067 s. The small threshold keeps
    // a rounding remainder of the subtraction from becoming one more, almost empty frame.
    while (seconds > 1e-12) {
        double step = std::min(FRAME, seconds);
        frame(step);
        seconds -= step;
    }
}

void KitStage::down(double x, double y, int finger)
{
    framework_->touchProcessor().enqueue(finger, display::TouchPhase::Began, x, y);
    frame();
}

void KitStage::move(double x, double y, int finger)
{
    framework_->touchProcessor().enqueue(finger, display::TouchPhase::Moved, x, y);
    frame();
}

void KitStage::up(double x, double y, int finger)
{
    framework_->touchProcessor().enqueue(finger, display::TouchPhase::Ended, x, y);
    frame();
}

void KitStage::tap(double x, double y)
{
    down(x, y);
    up(x, y);
}

void KitStage::cancelTouches()
{
    framework_->touchProcessor().cancelTouches();
    frame();
}

// Dispatches at once and runs no frame, unlike the touch calls.
bool KitStage::back()
{
    return framework_->dispatchKey(display::Event::KEY_DOWN, display::Keyboard::BACK);
}

void KitStage::provideMusic()
{
    const platform::AudioFormat& format = sound().device.format();
    // Rate times channels samples are one second: 48000 Hz in stereo would need 96000.
    std::vector<std::int16_t> samples(std::size_t(format.rate * format.channels), 100);
    game::Assets::soundBoard()->addMusic(game::SoundBoard::MUSIC,
                                         std::make_shared<platform::Sound>(format, std::move(samples)));
}

std::vector<std::string> KitStage::sounds() const
{
    std::vector<std::string> names;
    const auto& lines = log_.lines();
    // rfind from position 0 can match at the start of the line alone, so it is a prefix test.
    // Repeated sounds stay in the list as often as they were logged.
    for (std::size_t i = soundsFrom_; i < lines.size(); ++i)
        if (lines[i].rfind(kSoundNotFound, 0) == 0)
            names.push_back(lines[i].substr(std::string(kSoundNotFound).size()));
    return names;
}

void KitStage::clearSounds()
{
    // Moves the starting index and leaves the log whole, so log() still shows the earlier lines.
    soundsFrom_ = log_.lines().size();
}

platform::Bitmap KitStage::shot()
{
    return framework_->screenshot();
}

void KitStage::keep(const platform::Bitmap& shot, const std::string& name)
{
    const char* folder = std::getenv("QUIBLY_KIT_SHOTS");
    if (!folder || shot.pixels.empty())
        return;
    platform::Bitmap opaque = shot;
    // Alpha is every fourth byte of RGBA, at 3, 7, 11 and so on. Setting it to 255 in the copy
    // makes the PNG opaque while the caller's bitmap keeps its own alpha.
    for (std::size_t i = 3; i < opaque.pixels.size(); i += 4)
        opaque.pixels[i] = 255;
    platform::FileSystem::writeFileAtomic(std::filesystem::path(folder) / (name + ".png"),
                                          platform::ImageCodec::encodePng(opaque));
}

} // namespace testsupport

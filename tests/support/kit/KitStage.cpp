#include "support/kit/KitStage.h"

#include "game/data/Config.h"
#include "game/utils/Animations.h"
#include "game/utils/KitAssets.h"
#include "platform/display/AssetManager.h"
#include "platform/display/Font.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"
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
const std::filesystem::path kAssets = std::filesystem::path(QUIBLY_SOURCE_DIR) / "assets";

// The fonts and textures, loaded once per binary: they never change.
display::AssetManager& assets()
{
    static platform::RunLoop* loadLoop = new platform::RunLoop({platform::TimeMode::Virtual});
    static display::AssetManager* manager = [] {
        auto* m = new display::AssetManager(*loadLoop);
        m->enqueue(kAssets / "fonts/bmp");
        m->enqueue(kAssets / "textures/any");
        m->enqueue(kAssets / "textures/2x", 2);
        bool loaded = false;
        m->loadQueue([&] { loaded = true; });
        if (!loadLoop->runUntil([&] { return loaded; }, 60000))
            throw std::runtime_error("KitStage: the assets did not load");
        display::Font::registerFont(game::Config::FONT_TRUE_TYPE, kAssets / "fonts/bmp/Ubuntu-L.ttf",
                                    kAssets / "fonts/bmp/Ubuntu-B.ttf");
        return m;
    }();
    return *manager;
}

display::sdl::SdlWindow& headlessWindow(double width, double height)
{
    static display::sdl::SdlWindow* window = nullptr;
    if (!window)
        window = new display::sdl::SdlWindow({"kit", int(2 * width), int(2 * height), true});
    return *window;
}
} // namespace

KitStage::KitStage(double width, double height, Screen screen) : loop_({platform::TimeMode::Virtual})
{
    platform::Directories::useDeviceRoot(deviceRoot_.path());
    platform::Directories::setApplicationDirectory(QUIBLY_SOURCE_DIR);
    platform::Device::setPreferredLanguages({"en-US"});
    game::Config::reset();
    game::Config::init();
    game::Animations::registerTransitions();

    display::AssetManager& store = assets();
    game::KitAssets::use([&store](std::string_view name) { return store.getTexture(name); },
                         [this](const std::string& name) { sounds.push_back(name); },
                         [this] { sounds.push_back("album-full"); });

    display::Window* window = screen == Screen::Headless ? &headlessWindow(width, height) : nullptr;
    display::FrameworkOptions options;
    options.stageWidth = width;
    options.stageHeight = height;
    framework_ = std::make_unique<display::Framework>([] { return std::make_shared<display::Container>(); }, window,
                                                      loop_, options);
    framework_->stage().setColor(0x808080);
    framework_->start();
    layer_ = framework_->stage().addChild(std::make_shared<display::Container>());
    modals_ = std::make_unique<game::ModalHost>(framework_->stage());
    frameListener_ = framework_->stage().addEventListener(display::Event::ENTER_FRAME, [this](display::Event& e) {
        modals_->advanceTime(e.data().toNumber());
    });
}

KitStage::~KitStage()
{
    frameListener_.reset();
    modals_.reset();
    framework_.reset();
    game::KitAssets::reset();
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

bool KitStage::back()
{
    return framework_->dispatchKey(display::Event::KEY_DOWN, display::Keyboard::BACK);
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
    for (std::size_t i = 3; i < opaque.pixels.size(); i += 4)
        opaque.pixels[i] = 255;
    platform::FileSystem::writeFileAtomic(std::filesystem::path(folder) / (name + ".png"),
                                          platform::ImageCodec::encodePng(opaque));
}

} // namespace testsupport

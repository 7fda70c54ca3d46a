#include "game/app/Startup.h"

#include "game/app/Root.h"
#include "game/base/Helpers.h"
#include "game/data/Album.h"
#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/data/GameKit.h"
#include "game/data/GameMode.h"
#include "game/data/LocalLeaderboard.h"
#include "game/data/ServiceSettings.h"
#include "game/data/Tallyhawk.h"
#include "game/kit/Animations.h"
#include "game/kit/SimpleProgressBar.h"
#include "platform/display/input/KeyboardEvent.h"
#include "platform/display/scene/FragmentFilter.h"
#include "platform/display/scene/Painter.h"
#include "platform/fs/AsyncFileSystem.h"
#include "platform/fs/Directories.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/TemporaryFiles.h"
#include "platform/runtime/AppLifecycle.h"
#include "platform/runtime/Device.h"
#include "platform/runtime/Log.h"
#include "platform/services/AppRatingService.h"

#include <algorithm>
#include <cassert>

namespace game {

namespace {

constexpr const char* kLaunchPicture = "title-blurred.jpg";

std::filesystem::path launchPicturePath()
{
    return platform::Directories::application() / kLaunchPicture;
}

} // namespace

display::DisplayMode Startup::chooseDisplayMode(double widthPixels, double heightPixels, bool iPad)
{
    double aspect = std::max(widthPixels, heightPixels) / std::max(1.0, std::min(widthPixels, heightPixels));
    if (aspect > 1.95)
        return display::DisplayMode::Normal;
    return iPad ? display::DisplayMode::FullScreen : display::DisplayMode::InteractiveFullScreen;
}

ScreenInfo Startup::screenInfo(const display::Window& window, std::optional<double> dpi)
{
    ScreenInfo info;
    // The window is the screen: on a desktop its drawable, on a phone the whole display
    // the system gives the app.
    info.widthPixels = window.drawableWidth();
    info.heightPixels = window.drawableHeight();
    info.zoom = window.pixelZoom();
    info.dpi = dpi.value_or(window.dpi());
    info.iPad = Helpers::isIPad();
    info.android = platform::Device::isAndroid();
    info.cutoutInsets = platform::Device::displayCutoutInsets(info.dpi);
    return info;
}

Startup::Startup(StartupPlatform platform) : platform_(std::move(platform))
{
    assert(platform_.window && "Startup: needs a window");
    Tallyhawk::initShared(ServiceSettings::tallyhawkProjectID());
    screenWidth_ = platform_.window->drawableWidth();
    screenHeight_ = platform_.window->drawableHeight();
    platform_.window->setDisplayMode(chooseDisplayMode(screenWidth_, screenHeight_, Helpers::isIPad()));
    showLaunchBackground();
    platform::RunLoop::main().setTimeout(1, lifetime_.guard([this] { start(); }));
}

Startup::~Startup()
{
    platform::AppLifecycle::removeListener(lifecycleListener_);
    // Views let go of what they hold (a level's image data still loading, say) when they
    // are disposed: the run ends with the whole tree disposed.
    if (framework_)
        framework_->stage().dispose();
}

Root* Startup::root() const
{
    return framework_ ? framework_->rootAs<Root>() : nullptr;
}

std::shared_ptr<display::Image> Startup::launchPicture(const std::shared_ptr<display::Texture>& texture) const
{
    auto picture = std::make_shared<display::Image>(texture);
    picture->setSmoothing(display::TextureSmoothing::Bilinear);
    placeLaunchPicture(*picture);
    return picture;
}

void Startup::placeLaunchPicture(display::Image& picture) const
{
    // A square as high as the screen, centred: the picture's middle is what shows.
    picture.setWidth(screenHeight_);
    picture.setHeight(screenHeight_);
    picture.setX((screenWidth_ - screenHeight_) / 2);
}

void Startup::placeProgressBar() const
{
    double padding = (screenWidth_ - progressBar_->barWidth()) / 2;
    progressBar_->setX(padding);
    progressBar_->setY(screenHeight_ - padding);
}

void Startup::placeLaunchLayers() const
{
    if (launchBackground_)
        placeLaunchPicture(*launchBackground_);
    if (!launchScreen_)
        return;
    for (int i = 0; i < launchScreen_->numChildren(); ++i)
        if (auto* picture = dynamic_cast<display::Image*>(launchScreen_->childAt(i).get()))
            placeLaunchPicture(*picture);
    if (progressBar_)
        placeProgressBar();
}

void Startup::showLaunchBackground()
{
    std::filesystem::path path = launchPicturePath();
    try {
        platform::Bytes encoded = platform::FileSystem::readFile(path);
        launchTexture_ = display::Texture::fromEncoded(encoded);
        launchTexture_->source()->setRestorer(display::Texture::fileRestorer(path));
        // The launch screen and the textures show the same picture: decoded once, here.
        Assets::useDecodedPicture(std::move(encoded), launchTexture_);
    } catch (const std::exception& e) {
        Helpers::logWarning("No launch picture: {0}", e.what());
        return;
    }
    launchBackground_ = launchPicture(launchTexture_);
    paintLaunchBackground();
}

void Startup::paintLaunchBackground()
{
    display::RenderDevice* device = platform_.window->renderDevice();
    if (!device)
        return;
    display::Stage layer(screenWidth_, screenHeight_);
    layer.addChild(launchBackground_);
    display::Painter painter;
    display::Rectangle viewport(0, 0, screenWidth_, screenHeight_);
    painter.beginFrame();
    painter.beginPass(viewport, screenWidth_, screenHeight_, display::Clear::Yes, display::Color::BLACK);
    painter.renderRoot(layer);
    painter.finishFrame();
    device->setFramebufferSize(int(screenWidth_), int(screenHeight_));
    device->render(painter.renderList());
    platform_.window->present();
    layer.removeChild(launchBackground_);
}

void Startup::start()
{
    createLaunchScreen();
    Helpers::migrateDataFromCacheDirToAppStorageDir();
    // What writers of a process that died left behind would stay for ever; swept on the
    // file worker, so the launch screen does not wait for it.
    std::vector<std::filesystem::path> ours = {platform::Directories::applicationStorage(), platform::Directories::cache(),
                                               platform::Directories::temporary()};
    platform::AsyncFileSystem::run<int>([ours] { return platform::TemporaryFiles::sweep(ours); },
                                        [](int removed) {
                                            if (removed > 0)
                                                Helpers::logInfo("Removed {0} stale temporary file(s).", removed);
                                        },
                                        nullptr);
    // The audio device mixes with the sound of other programs, which is what the
    // ambient playback mode of a phone means; there is nothing to switch.
    Config::init();
    LocalLeaderboard::init();
    Animations::registerTransitions();
    initServices();
    platform::RunLoop::main().setUncaughtErrorHandler([](const std::exception& error) {
#ifndef NDEBUG
        platform::Log::write(std::string("[Warning] Uncaught error: ") + error.what());
#else
        (void)error;
#endif
    });
    screen_.emplace(screenInfo(*platform_.window, platform_.dpi), ASSET_SCALES);
    createFramework();
}

void Startup::createLaunchScreen()
{
    launchScreen_ = std::make_shared<display::Container>();
    progressBar_ = launchScreen_->addChild(std::make_shared<SimpleProgressBar>(PROGRESS_BAR_WIDTH * screenWidth_));
    placeProgressBar();
    // Its own copy of the picture, so that it fades as one piece with the bar. Until
    // the fade the copy covers the launch background pixel for pixel: drawing that too
    // would only double the fill of every frame the progress bar moves.
    if (launchTexture_) {
        launchScreen_->addChildAt(launchPicture(launchTexture_), 0);
        if (launchBackground_)
            launchBackground_->setVisible(false);
    }
}

void Startup::initServices()
{
    GameMode::classic().setGooglePlayLeaderboardIDs(ServiceSettings::get("androidLeaderboardClassicGlobal"),
                                                    ServiceSettings::get("androidLeaderboardClassicClub"));
    GameMode::bonus().setGooglePlayLeaderboardIDs(ServiceSettings::get("androidLeaderboardBonusGlobal"),
                                                  ServiceSettings::get("androidLeaderboardBonusClub"));
    GameKit::init(lifetime_.guard([this] { onGameServicesInitialized(); }));

    platform::AppRatingService::Config rating;
    rating.androidAppID = ServiceSettings::appIDAndroid();
    rating.iosAppID = ServiceSettings::appIDiOS();
    rating.launchesUntilPrompt = -1;
    rating.daysUntilPrompt = -1;
    rating.significantEventsUntilPrompt = 5;
    rating.daysBeforeReminding = 10;
    platform::AppRatingService::initShared(rating, platform::Directories::applicationStorage()).onLaunch();
}

void Startup::createFramework()
{
    display::FrameworkOptions options;
    options.stageWidth = screen_->stageWidth();
    options.stageHeight = screen_->stageHeight();
    options.viewport = screen_->viewPort();
    options.skipUnchangedFrames = true;
    // System gestures start at the edges: touches that begin there are the system's.
    options.discardMargins = {.top = 10, .bottom = 10, .left = 0, .right = 10};
    // One finger at a time, but where a view needs two (the album's image viewer).
    options.multitouchEnabled = false;
#ifndef NDEBUG
    options.simulateMultitouch = true;
#endif
    framework_ = std::make_unique<display::Framework>(
        [this]() -> std::shared_ptr<display::DisplayObject> { return std::make_shared<Root>(*framework_); },
        platform_.window, platform::RunLoop::main(), options);
    display::Framework& framework = *framework_;
    Album::chooseDeviceProfile(screen_->deviceHeightPixels(), framework.renderProfile());
    if (launchBackground_)
        framework.nativeOverlay().addChild(launchBackground_);
    framework.nativeOverlay().addChild(launchScreen_);
    if (platform_.effects && platform_.music)
        Assets::useSound(*platform_.effects, *platform_.music, framework.juggler());
    framework.addEventListener(display::Event::ROOT_CREATED, lifetime_.guard([this](display::Event&) {
        Assets::loadBasicAssets(
            screen_->assetScale(), lifetime_.guard([this] { onBasicAssetsLoaded(); }),
            lifetime_.guard([this](double ratio) { onBasicAssetsProgress(ratio); }));
    }));
    framework.addEventListener(display::Event::TEXTURES_RESTORED,
                               [](display::Event&) { Assets::notifyTexturesRestored(); });
#ifndef NDEBUG
    // Ctrl+X loses the GPU context on purpose, to see that everything comes back.
    framework.stage().addEventListener(display::Event::KEY_DOWN, lifetime_.guard([this](display::Event& e) {
        auto& key = static_cast<display::KeyboardEvent&>(e);
        if (key.ctrlKey() && key.keyCode() == 'X')
            framework_->handleLostContext();
    }));
#endif
    framework.stage().addEventListener(display::Event::RESIZE, lifetime_.guard([this](display::Event&) { resize(); }));
    if (platform_.onFrameworkCreated)
        platform_.onFrameworkCreated(framework);
    framework.start();
    lifecycleListener_ = platform::AppLifecycle::addListener({
        .onActivate = lifetime_.guard([this] { activate(); }),
        .onDeactivate = lifetime_.guard([this] { deactivate(); }),
    });
}

// The window's drawable changed size (a desktop window resized or made full screen, a
// phone turned): the geometry is computed again and the root lays itself out in it.
void Startup::resize()
{
    screen_->update(screenInfo(*platform_.window, platform_.dpi));
    framework_->stage().setStageSize(screen_->stageWidth(), screen_->stageHeight());
    framework_->setViewport(screen_->viewPort());
    screenWidth_ = platform_.window->drawableWidth();
    screenHeight_ = platform_.window->drawableHeight();
    placeLaunchLayers();
    if (Root* r = root())
        r->layOut(*screen_);
}

void Startup::onBasicAssetsProgress(double ratio)
{
    if (progressBar_)
        progressBar_->setRatio(ratio);
}

void Startup::onBasicAssetsLoaded()
{
    basicAssetsLoaded_ = true;
    Assets::loadSupplementAssets();
    startGameIfReady();
}

void Startup::onGameServicesInitialized()
{
    // Online scores go to the boards of the service this device really has, whatever
    // its operating system.
    if (auto kind = GameKit::serviceKind())
        GameMode::setLeaderboardService(*kind == platform::GameServiceKind::GooglePlay ? LeaderboardService::GooglePlay
                                                                                       : LeaderboardService::GameCenter);
    gameServicesInitialized_ = true;
    startGameIfReady();
}

void Startup::startGameIfReady()
{
    if (!basicAssetsLoaded_ || !gameServicesInitialized_)
        return;
    gateOpened_ = true;
    if (Root* r = root())
        r->start(*screen_);
    // Picture and bar fade as one piece (the picture does not show through the bar);
    // neither changes any more, so the piece is drawn once.
    if (launchScreen_) {
        launchScreen_->setFilter(std::make_shared<display::FragmentFilter>());
        launchScreen_->filter()->cache();
    }
    if (launchBackground_)
        launchBackground_->setVisible(true);  // shows through the fading launch screen
    fadeOut(std::move(launchBackground_));
    fadeOut(std::move(launchScreen_));
    progressBar_.reset();
    launchTexture_.reset();
}

void Startup::fadeOut(std::shared_ptr<display::DisplayObject> layer)
{
    if (!layer)
        return;
    display::DisplayObject* raw = layer.get();
    framework_->juggler().tween(layer, LAUNCH_FADE_TIME)->fadeTo(0).onComplete([this, raw] {
        framework_->nativeOverlay().removeChild(raw, display::Dispose::Yes);
    });
}

void Startup::activate()
{
    framework_->start();
    if (Root* r = root())
        r->onActivate();
}

void Startup::deactivate()
{
    framework_->stop(display::Framework::Rendering::Suspend);
    LocalLeaderboard::save();
    if (Root* r = root())
        r->onDeactivate();
}

} // namespace game

/*
 * Builds a running menu on a kit stage: game services first, then an album (fake or served on
 * loopback), a player, and last the background and the menu. Much of what it sets is class-level
 * state of the game, which the destructor puts back for the next test. Work that finishes later is
 * awaited by running the main loop in settle(), so each step of the constructor finds the answers
 * of the one before. Afterwards tests drive the menu by frames, taps and navigation events.
 */
#include "support/menu/MenuStage.h"

#include "game/kit/Background.h"
#include "game/menu/Menu.h"
#include "game/kit/MilkGlass.h"
#include "game/data/Album.h"
#include "game/data/AlbumStats.h"
#include "game/data/Config.h"
#include "game/data/GameKit.h"
#include "game/data/GameMode.h"
#include "game/data/LocalLeaderboard.h"
#include "game/data/Player.h"
#include "game/data/FakeAlbum.h"
#include "game/data/ServiceSettings.h"
#include "game/menu/Panel.h"
#include "game/panels/GamePanels.h"
#include "platform/display/framework/Framework.h"
#include "platform/fs/Directories.h"
#include "platform/runtime/RunLoop.h"
#include "platform/services/AppRatingService.h"
#include "platform/services/NoGameServices.h"

#include "support/album/SmallAlbum.h"

#include <stdexcept>

namespace testsupport {

// options_ is declared before kit_, so it is already filled when kit_ reads it; the parameter is
// moved from by then and must not be used below. The null root factory makes the kit create the
// layer and modal host this class relies on.
MenuStage::MenuStage(Options options) : options_(std::move(options)), kit_(options_.width, options_.height, options_.screen, nullptr, options_.window)
{
    // The boards' entries are registered for their store as the start-up does.
    game::LocalLeaderboard::init();
    game::GameKit::reset();
    game::GameKit::usePlatform(options_.services ? options_.services : std::make_shared<platform::NoGameServices>());
    game::GameKit::init(nullptr);
    settle();

    // The standard count alone decides: bonus images asked for without standard ones still give
    // the fake album.
    if (options_.servedStandardImages > 0) {
        serveAlbum();
    } else {
        game::Player::setAlbumFactory([](const std::string& name) {
            auto album = std::make_unique<FakeAlbum>(name);
            game::GameMode::classic().setImageRange(album->standardImageRange());
            game::GameMode::zen().setImageRange(album->standardImageRange());
            game::GameMode::bonus().setImageRange(album->bonusImageRange());
            return album;
        });
    }
    // The guest is the default; a sign-in overwrites both values. The callback writes to these
    // locals, so settle() has to run before they are used for the player.
    std::string playerID = game::GameKit::GUEST_PLAYER_ID, playerName = "Player";
    if (options_.signIn) {
        game::GameKit::authenticate([&](const std::string& id, const std::string& name, const auto&) {
            playerID = id;
            playerName = name;
        });
        settle();
    }
    player_ = std::make_unique<game::Player>(playerID, playerName);
    bool activated = false;
    player_->activateAlbum(
        game::Config::lastAlbumName(), [&] { activated = true; },
        [](const std::string& error) { throw std::runtime_error("MenuStage: " + error); });
    settle();
    // settle() also returns when its time limit is reached, so the success callback's flag is what
    // proves the activation.
    if (!activated)
        throw std::runtime_error("MenuStage: the album was not activated");

    // Added to the layer before the menu, and so drawn below it.
    background_ = std::make_shared<game::Background>(options_.width, options_.height);
    kit_.layer().addChild(background_);
    game::MilkGlass::setBackground(background_);
    game::GamePanels::registerAll();
    // With a height of 667 and a safeAreaTop of 20 the menu is 647 high and starts at y 20.
    // resize() repeats this sum and leaves y alone.
    menu_ = std::make_shared<game::Menu>(options_.width, options_.height - options_.safeAreaTop, options_.safeAreaTop);
    menu_->setY(options_.safeAreaTop);
    kit_.layer().addChild(menu_);
    frameListener_ = kit_.stage().addEventListener(display::Event::ENTER_FRAME, [this](display::Event& e) {
        if (!kit_.modals().modal())
            menu_->advanceTime(e.data().toNumber());
    });
}

void MenuStage::resize(double width, double height)
{
    kit_.stage().setStageSize(width, height);
    background_->setSize(width, height);
    menu_->setSize(width, height - options_.safeAreaTop, options_.safeAreaTop);
}

// The listener goes first because it uses menu_. settle() then lets requests still in flight
// finish while the server is there to answer them. The class-level state is reset after that, when
// neither menu nor player is left to use it; kit_, a member, is destroyed after this body.
MenuStage::~MenuStage()
{
    frameListener_.reset();
    kit_.layer().removeChildren(0, -1, display::Dispose::Yes);
    menu_.reset();
    background_.reset();
    player_.reset();
    settle();
    server_.reset();
    game::ServiceSettings::reset();
    game::Album::resetClassState();
    game::Player::setAlbumFactory(nullptr);
    game::GameMode::resetAll();
    // The boards' store belongs to this stage's device root.
    game::LocalLeaderboard::resetStore();
    game::GameKit::reset();
    platform::AppRatingService::resetShared();
}

void MenuStage::serveAlbum()
{
    game::GameMode::resetAll();
    game::Album::resetClassState();
    // Has to be the dimension copyNumberedTo lays out, or the game would ask for a folder the site
    // does not have.
    game::Album::chooseDeviceProfile(SmallAlbum::kDimension, "standardExtended");
    // The installation's settings beside the kit's assets, so the album server can be set.
    std::filesystem::path config = platform::Directories::application() / "config";
    // Creating a link over an existing name would throw, so a config folder already in place is
    // kept.
    if (!std::filesystem::exists(config))
        std::filesystem::create_symlink(std::filesystem::path(QUIBLY_SOURCE_DIR) / "config", config);
    site_ = std::make_unique<TempDir>("quibly-menu-site");
    SmallAlbum::copyNumberedTo(site_->path(), options_.servedStandardImages, options_.servedBonusImages);
    server_ = std::make_unique<LoopbackHttpServer>();
    server_->serveFolder(site_->path());
    // Runs with files and server both in place, so the hook can change either.
    if (options_.prepareSite)
        options_.prepareSite(site_->path(), *server_);
    if (!game::ServiceSettings::set("albumServer", server_->url("")))
        throw std::runtime_error("MenuStage: the album server cannot be set");
}

// Counts stage time, not real time: 30 seconds are about 1800 frames. The condition is tested
// before each frame and once more at the end, so a last frame that fulfils it still counts; with 0
// seconds it is merely tested.
bool MenuStage::framesUntil(const std::function<bool()>& done, double seconds)
{
    for (double waited = 0; waited < seconds; waited += KitStage::FRAME) {
        if (done())
            return true;
        // What the workers posted reaches the loop, then one frame.
        platform::RunLoop::main().runUntil([] { return platform::RunLoop::main().pendingIoCount() == 0; }, 10000);
        kit_.frame();
    }
    return done();
}

void MenuStage::settle()
{
    platform::RunLoop::main().runUntil(
        [] { return platform::RunLoop::main().pendingIoCount() == 0 && game::GameKit::isIdle(); }, 60000);
}

void MenuStage::start()
{
    menu_->start(*player_);
}

void MenuStage::ownBonusImage()
{
    player_->albumStats()->acquireImages(0, {game::GameMode::bonus().imageRange().startIndex()});
}

void MenuStage::navigateTo(const std::string& name)
{
    // Bubbling carries the event from the panel up to the menu, its parent while it is shown. A
    // current panel is required.
    menu_->currentPanel()->dispatchEventWith(game::Menu::NAVIGATE_TO, display::Bubbles::Yes, name);
}

void MenuStage::navigateBack()
{
    menu_->currentPanel()->dispatchEventWith(game::Menu::NAVIGATE_BACK, display::Bubbles::Yes);
}

void MenuStage::tapOn(const display::DisplayObject& object)
{
    // Bounds are taken in stage coordinates, which tap() expects: x 100 and width 50 give 125. The
    // tap goes by position, so an object lying on top would receive it instead.
    display::Rectangle box = object.bounds(&kit_.stage());
    kit_.tap(box.x + box.width / 2, box.y + box.height / 2);
}

std::vector<game::Panel*> MenuStage::panelsShown() const
{
    std::vector<game::Panel*> shown;
    // The stack can hold panels that are off the display; being a child of the menu tells them
    // apart. The pointers do not own the panels.
    for (const auto& panel : menu_->panels())
        if (panel->parent() == menu_.get())
            shown.push_back(panel.get());
    return shown;
}

} // namespace testsupport

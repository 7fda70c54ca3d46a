/*
 * Brings up the application and switches the stage between menu, game session and single level.
 * start builds background and menu and begins the login; the login's completion activates the
 * album, and only then do the menu's content, the player check and any command-line request start.
 * What plays is placed directly above the background, whose index serves as the reference. Most
 * completions arrive later through lifetime_.guard, and those for a session compare it with game_
 * first, because it may have ended meanwhile. game_ also acts as the state flag: while it is set,
 * no second session starts and activation leaves the music alone.
 */
#include "game/app/Root.h"

#include "game/base/Helpers.h"
#include "game/data/AlbumStats.h"
#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/data/GameKit.h"
#include "game/data/Tallyhawk.h"
#include "game/kit/Background.h"
#include "game/kit/MilkGlass.h"
#include "game/level/Level.h"
#include "game/menu/Menu.h"
#include "game/menu/Panel.h"
#include "game/modals/ConfirmDialog.h"
#include "game/panels/GamePanels.h"
#include "game/panels/album/AlbumShop.h"
#include "game/session/Game.h"
#include "game/session/PlayLevel.h"
#include "game/shop/ShopScreen.h"
#include "platform/display/framework/Framework.h"
#include "platform/runtime/Device.h"

#include <utility>

namespace game {

namespace {
// Kept outside Root because the request may be made before a root exists. A function-local static
// is constructed on first use, so it does not depend on the initialization order of other globals.
std::optional<std::string>& requestedPanel()
{
    static std::optional<std::string> name;
    return name;
}
} // namespace

Root::Root(display::Framework& framework) : framework_(framework) {}

Root::~Root()
{
    // The id is 0 when no check is scheduled.
    platform::RunLoop::main().cancelTimer(playerCheckTimer_);
}

Root* Root::current()
{
    display::Framework* framework = display::Framework::current();
    return framework ? framework->rootAs<Root>() : nullptr;
}

// Only stores the name; openRequestedPanel picks it up after the album is activated. A second
// request before that replaces the first.
void Root::requestPanel(std::string name)
{
    requestedPanel() = std::move(name);
}

const display::Rectangle& Root::safeArea() const
{
    // The function returns a reference, so before start it needs an object that outlives the call:
    // an empty rectangle shared by all callers.
    static const display::Rectangle none;
    return screen_ ? screen_->safeArea() : none;
}

void Root::start(const ScreenSetup& screen)
{
    if (started_) {
        Helpers::logWarning("Root.start was called multiple times!");
        return;
    }
    started_ = true;
    // Must be stored before showMenu, which sizes the menu from safeArea() and would get the empty
    // rectangle otherwise.
    screen_ = screen;
    framework_.stage().setFieldOfView(FIELD_OF_VIEW);
    display::Stage& stage = framework_.stage();
    // Both sides must reach the limit: a stage of 768 by 1024 gets the wide margin, one of 1024 by
    // 768 does not. It is set before the menu is made.
    if (stage.stageWidth() >= 768 && stage.stageHeight() >= 1024)
        Panel::OUTER_MARGIN = 25;
    const display::Rectangle& safe = screen.safeArea();
    // Passes the unsafe strips above and below. On a stage 800 high with a safe area from 44 to
    // 766 these are 44 and 34.
    Level::updateOuterMargin(safe.y, screen.stageHeight() - safe.bottom());

    background_ = std::make_shared<Background>(stage.stageWidth(), stage.stageHeight());
    // The photo covers the stage: nothing below it needs blending with.
    background_->setBlendMode(display::BlendMode::None);
    addChildAt(background_, 0);
    MilkGlass::setBackground(background_);
    // The frame event carries the seconds passed as its data; this is what drives everything
    // advanceTime reaches.
    addEventListener(display::Event::ENTER_FRAME, [this](display::Event& e) { advanceTime(e.data().toNumber()); });
    addEventListener(Menu::START_GAME, [this](display::Event&) { startGame(); });
    // The panels and the shop's factory are registered before showMenu makes the menu, so they are
    // in place for whatever it opens.
    GamePanels::registerAll();
    AlbumShop::setFactory([](double width, double height, Player& player, std::shared_ptr<display::TextureAtlas> atlas) {
        return std::make_shared<ShopScreen>(width, height, player, std::move(atlas));
    });
    showMenu();

    Assets::playMusic();
    // The guest's sign-in alone takes half a second, which the album's status request
    // and manifest read need not wait for.
    preparedAlbum_ = Player::prepareAlbum(Config::lastAlbumName());
    // The menu is already showing while this runs. Until the completion sets player_, startGame
    // does nothing.
    Player::logIn(lifetime_.guard([this](std::unique_ptr<Player> player, const std::optional<std::string>& error) {
        onLoggedIn(std::move(player), error);
    }));
}

// Changes the existing objects instead of making new ones, which keeps their state. The new screen
// has to be stored first, because safeArea() reads it.
void Root::layOut(const ScreenSetup& screen)
{
    if (!started_)
        return;  // start lays everything out for the screen it gets
    screen_ = screen;
    display::Stage& stage = framework_.stage();
    background_->setSize(stage.stageWidth(), stage.stageHeight());
    const display::Rectangle& area = safeArea();
    menu_->setSize(area.width, area.height, area.y);
    menu_->setPosition(area.x, area.y);
    if (game_) {
        // Only size and y are set; the session's x is left alone, as it is in startGame.
        game_->setSize(area.width, area.height);
        game_->setY(area.y);
    }
    if (playLevel_)
        playLevel_->setSafeArea(area);
    modals_.layOut(stage.stageWidth(), stage.stageHeight());
}

// Makes the menu on the first call and shows the same one again later. It may be merely hidden
// (after a single level) or off the display (after a game), so visibility and parent are handled
// separately, and a menu still on the display is not added twice.
void Root::showMenu()
{
    const display::Rectangle& area = safeArea();
    if (!menu_) {
        menu_ = std::make_shared<Menu>(area.width, area.height, area.y);
        // Beside a cutout on the left the safe area does not start at 0 either.
        menu_->setPosition(area.x, area.y);
    }
    menu_->setVisible(true);
    if (!menu_->parent())
        addChildAt(menu_, childIndex(background_.get()) + 1);
}

void Root::onLoggedIn(std::unique_ptr<Player> player, const std::optional<std::string>& error)
{
    // An error here does not stop the start: a player is delivered all the same, and the text only
    // explains why it is the guest.
    if (error)
        Helpers::logInfo("Using guest player login. Reason: " + *error);
    player_ = std::move(player);
    // Handed over before activateAlbum, which asks for the same Config::lastAlbumName() the album
    // was prepared for. The move leaves preparedAlbum_ empty.
    if (preparedAlbum_)
        player_->useAlbum(std::move(preparedAlbum_));
    activateAlbum();
    Helpers::logInfo("Logged in player '{0}' (id: {1})", player_->name(), player_->id());
    identifyUser();
}

void Root::identifyUser()
{
    Tallyhawk* analytics = Tallyhawk::shared();
    if (!analytics)
        return;
    std::string systemLanguage = platform::Device::locale();
    // Keeps the part before the first hyphen: "en-US" becomes "en". Without a hyphen find gives
    // npos and the whole text stays.
    systemLanguage = systemLanguage.substr(0, systemLanguage.find('-'));
    analytics->setUser(player_->id());
    analytics->setUserProperty("platform", platform::Device::platformCode());
    analytics->setUserProperty("systemLanguage", systemLanguage);
    analytics->setUserProperty("appLanguage", Config::activeLanguage());
    analytics->setUserProperty("type", player_->isGuest() ? "guest" : "player");
    analytics->setUserProperty("scaleFactor", framework_.contentScaleFactor());
    analytics->setUserProperty("renderProfile", framework_.renderProfile());
    analytics->flush();
}

// Can run several times: each failure opens a dialog whose closing calls this again, until
// onAlbumActivated is reached.
void Root::activateAlbum()
{
    player_->activateAlbum(Config::lastAlbumName(), lifetime_.guard([this] { onAlbumActivated(); }),
                           lifetime_.guard([this](const std::string& error) { onAlbumActivationFailed(error); }));
}

void Root::onAlbumActivated()
{
    // The menu must have started before openRequestedPanel below, which sends its request through
    // the menu's current panel.
    menu_->start(*player_);
    playerImagesListener_ =
        player_->addEventListener(AlbumStats::CHANGED_NUM_IMAGES, [this](display::Event&) { onNumImagesChanged(); });
    armPlayerCheck();
    onNumImagesChanged();
    Helpers::logInfo(player_->albumStats()->deviceInfoString());
    Helpers::logInfo("Starting with {0} images", player_->albumStats()->numOwnedImages());
    Helpers::logInfo("Album activated - started main menu.");
    startPlayLevel();
    openRequestedPanel();
}

void Root::openRequestedPanel()
{
    // Takes the name and clears it in one step, so a request is used at most once, and is dropped
    // if the menu has no current panel.
    std::optional<std::string> name = std::exchange(requestedPanel(), std::nullopt);
    // Sent from the current panel as a bubbling event, so it travels up to the menu the way a
    // panel's own navigation does.
    if (name && menu_->currentPanel())
        menu_->currentPanel()->dispatchEventWith(Menu::NAVIGATE_TO, display::Bubbles::Yes, *name);
}

void Root::startPlayLevel()
{
    std::optional<PlayLevel::Request> request = PlayLevel::takeRequest();
    if (!request)
        return;
    playLevel_ = std::make_shared<PlayLevel>(*request, *player_, safeArea());
    // The listener keeps a raw pointer, because a shared_ptr captured in the level's own listener
    // would keep the level alive in a cycle.
    PlayLevel* shown = playLevel_.get();
    playLevel_->addEventListener(display::Event::COMPLETE, lifetime_.guard([this, shown](display::Event&) {
        removeChild(shown, display::Dispose::Yes);
        if (playLevel_.get() == shown)
            playLevel_.reset();
        showMenu();
    }));
    // The menu would take the level's touches and cost a frame of glass for nothing.
    menu_->setVisible(false);
    // Above the background, below any dialog.
    addChildAt(playLevel_, childIndex(background_.get()) + 1);
}

void Root::onAlbumActivationFailed(const std::string&)
{
    Helpers::logInfo("Album could not be initialized - device is probably offline, with no cached data.");
    auto dialog = std::make_shared<ConfirmDialog>(Config::getText("pleaseConnect"),
                                                  std::vector<std::string>{Dialog::BUTTON_RETRY});
    // Listens for the closing rather than for the button, so however the dialog closes, activation
    // is tried again.
    dialog->addEventListener(Modal::CLOSED, lifetime_.guard([this](display::Event&) { activateAlbum(); }));
    showModal(dialog);
}

// Called once by hand after activation and then on each change of the number, so images already
// owned at the start are requested too. The album may be null, in which case only the analytics
// property is updated.
void Root::onNumImagesChanged()
{
    AlbumStats* stats = player_->albumStats();
    if (AlbumContent* album = player_->album())
        album->downloadImages(stats->getOwnedImageIndices());
    if (Tallyhawk* analytics = Tallyhawk::shared())
        analytics->setUserProperty("imageCount", stats->numOwnedImages());
}

void Root::armPlayerCheck()
{
    auto& loop = platform::RunLoop::main();
    loop.cancelTimer(playerCheckTimer_);
    // A one-shot timer: checkPlayer has to arm the next one on each of its ways out, or the checks
    // would end.
    playerCheckTimer_ = loop.setTimeout(PLAYER_CHECK_INTERVAL_MS, lifetime_.guard([this] { checkPlayer(); }));
}

void Root::checkPlayer()
{
    playerCheckTimer_ = 0;
    // Before the login there is no player to compare with, so the check is just put off, as it is
    // when the IDs match.
    if (!player_ || GameKit::nativePlayerID() == player_->id())
        return armPlayerCheck();
    std::string id = GameKit::nativePlayerID(), name = GameKit::nativePlayerName();
    Helpers::logInfo("Game Service player changed at runtime. New player: '{0}' (id: {1})", name, id);
    player_->changeTo(
        id, name,
        lifetime_.guard([this] {
            Helpers::logEvent("PlayerChanged");
            if (AlbumContent* album = player_->album()) {
                // Downloads still queued were chosen for the previous player's images, so the
                // queue is emptied before the new player's are requested.
                album->clearDownloadQueue();
                album->downloadImages(player_->albumStats()->getOwnedImageIndices());
            }
            armPlayerCheck();
        }),
        lifetime_.guard([this](const std::string& error) {
            Helpers::logError("PlayerChangeError", error);
            // Armed after a failure too, so the checks go on.
            armPlayerCheck();
        }));
}

// Runs in stages: make the session, move the menu out, prepare the level, then show the session
// and move it in. game_ is set from the first stage on, which is what turns away a second tap.
void Root::startGame()
{
    // A session is already on its way in (a double tap on the start button).
    if (game_ || !player_)
        return;
    Assets::pauseMusic(1);
    const display::Rectangle& area = safeArea();
    game_ = std::make_shared<Game>(area.width, area.height, Config::gameMode(), *player_);
    game_->setPosition(game_->x(), area.y);
    // On the session itself: it may leave before it is on the display (a download
    // wait given up).
    game_->addEventListener(Game::EXIT_GAME, [this](display::Event& e) {
        exitGame(e.data().isNone() ? std::nullopt : std::optional<std::string>(e.data().toString()));
    });
    // Only compared with game_, to tell whether this session is still the current one. The test is
    // repeated after each wait, since the session can exit while the menu moves or the level
    // loads.
    Game* starting = game_.get();
    menu_->moveOut(lifetime_.guard([this, starting] {
        if (game_.get() != starting)
            return;
        // Off the display while the game runs: it is neither drawn nor advanced.
        menu_->removeFromParent();
        game_->prepare(lifetime_.guard([this, starting](Level&) {
            if (game_.get() != starting)
                return;
            addChildAt(game_, childIndex(background_.get()) + 1);
            game_->moveIn();
        }));
    }));
}

void Root::exitGame(const std::optional<std::string>& targetPanel)
{
    // The move below empties game_, so a second exit event for the same session ends here.
    if (!game_)
        return;
    Assets::playMusic();
    // The event comes from the session's own clock: it goes once that is done.
    std::shared_ptr<Game> done = std::move(game_);
    done->removeFromParent();
    // The lambda's copy of the pointer keeps the session alive until the run loop calls it, after
    // the current call stack has unwound.
    platform::RunLoop::main().setTimeout(0, [done] { done->dispose(); });
    // Puts the menu back if startGame had taken it off the display. This has to come before
    // moveIn, which animates it there.
    showMenu();
    menu_->moveIn(targetPanel);
    if (player_) {
        player_->saveEventually();
        player_->refreshEventually();
    }
}

void Root::onActivate()
{
    if (!game_)
        Assets::playMusic();
    isActive_ = true;
    // Checks at once instead of waiting for the timer, since another player may have signed in
    // while the application was inactive.
    checkPlayer();
}

void Root::onDeactivate()
{
    if (!game_ && player_)
        Assets::pauseMusic(0);
    isActive_ = false;
}

// Picks who gets the frame: an open dialog alone, else a single level alone, else the menu and the
// session, each only while on the stage. While the menu moves out, the session exists but is not
// on the stage yet, so its clock stands still.
void Root::advanceTime(double passedSeconds)
{
    // While a dialog is open only the dialog moves: it freezes everything behind it.
    if (modals_.advanceTime(passedSeconds))
        return;
    if (playLevel_) {
        // The level's COMPLETE listener resets playLevel_, possibly during this very call; the
        // local copy keeps the object alive until advanceTime returns.
        std::shared_ptr<PlayLevel> advancing = playLevel_;
        advancing->advanceTime(passedSeconds);
        return;
    }
    if (menu_ && menu_->isOnStage())
        menu_->advanceTime(passedSeconds);
    if (game_ && game_->isOnStage()) {
        // For the same reason as above: exitGame empties game_ while the session's advanceTime may
        // still be running.
        std::shared_ptr<Game> advancing = game_;
        advancing->advanceTime(passedSeconds);
    }
}

} // namespace game

#include "support/menu/MenuStage.h"

#include "game/kit/Background.h"
#include "game/menu/Menu.h"
#include "game/kit/MilkGlass.h"
#include "game/data/AlbumStats.h"
#include "game/data/Config.h"
#include "game/data/GameKit.h"
#include "game/data/GameMode.h"
#include "game/data/Player.h"
#include "game/data/FakeAlbum.h"
#include "game/menu/Panel.h"
#include "game/panels/GamePanels.h"
#include "platform/display/framework/Framework.h"
#include "platform/runtime/RunLoop.h"
#include "platform/services/AppRatingService.h"
#include "platform/services/NoGameServices.h"

#include <stdexcept>

namespace testsupport {

namespace {
void settle()
{
    platform::RunLoop::main().runUntil(
        [] { return platform::RunLoop::main().pendingIoCount() == 0 && game::GameKit::isIdle(); }, 60000);
}
} // namespace

MenuStage::MenuStage(Options options) : options_(std::move(options)), kit_(options_.width, options_.height, options_.screen)
{
    game::GameKit::reset();
    game::GameKit::usePlatform(options_.services ? options_.services : std::make_shared<platform::NoGameServices>());
    game::GameKit::init(nullptr);
    settle();

    game::Player::setAlbumFactory([](const std::string& name) {
        auto album = std::make_unique<FakeAlbum>(name);
        game::GameMode::classic().setImageRange(album->standardImageRange());
        game::GameMode::zen().setImageRange(album->standardImageRange());
        game::GameMode::bonus().setImageRange(album->bonusImageRange());
        return album;
    });
    player_ = std::make_unique<game::Player>("guest", "Player");
    bool activated = false;
    player_->activateAlbum(
        game::Config::lastAlbumName(), [&] { activated = true; },
        [](const std::string& error) { throw std::runtime_error("MenuStage: " + error); });
    settle();
    if (!activated)
        throw std::runtime_error("MenuStage: the album was not activated");

    background_ = std::make_shared<game::Background>(options_.width, options_.height);
    kit_.layer().addChild(background_);
    game::MilkGlass::setBackground(background_);
    game::GamePanels::registerAll();
    menu_ = std::make_shared<game::Menu>(options_.width, options_.height - options_.safeAreaTop, options_.safeAreaTop);
    menu_->setY(options_.safeAreaTop);
    kit_.layer().addChild(menu_);
    frameListener_ = kit_.stage().addEventListener(display::Event::ENTER_FRAME, [this](display::Event& e) {
        if (!kit_.modals().modal())
            menu_->advanceTime(e.data().toNumber());
    });
}

MenuStage::~MenuStage()
{
    frameListener_.reset();
    kit_.layer().removeChildren(0, -1, display::Dispose::Yes);
    menu_.reset();
    background_.reset();
    player_.reset();
    settle();
    game::Player::setAlbumFactory(nullptr);
    game::GameMode::resetAll();
    game::GameKit::reset();
    platform::AppRatingService::resetShared();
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
    menu_->currentPanel()->dispatchEventWith(game::Menu::NAVIGATE_TO, display::Bubbles::Yes, name);
}

void MenuStage::navigateBack()
{
    menu_->currentPanel()->dispatchEventWith(game::Menu::NAVIGATE_BACK, display::Bubbles::Yes);
}

void MenuStage::tapOn(const display::DisplayObject& object)
{
    display::Rectangle box = object.bounds(&kit_.stage());
    kit_.tap(box.x + box.width / 2, box.y + box.height / 2);
}

std::vector<game::Panel*> MenuStage::panelsShown() const
{
    std::vector<game::Panel*> shown;
    for (const auto& panel : menu_->panels())
        if (panel->parent() == menu_.get())
            shown.push_back(panel.get());
    return shown;
}

} // namespace testsupport

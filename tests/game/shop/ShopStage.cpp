#include "ShopStage.h"

#include "game/data/Album.h"
#include "game/data/AlbumStats.h"
#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/data/GameKit.h"
#include "game/data/Player.h"
#include "game/data/ServiceSettings.h"
#include "game/kit/RoundButton.h"
#include "game/kit/TextButton.h"
#include "game/modals/Modal.h"
#include "game/shop/PageSwitcher.h"
#include "game/shop/ShopScreen.h"
#include "game/shop/TradePage.h"
#include "platform/display/scene/Stage.h"
#include "platform/display/textures/TextureAtlas.h"
#include "platform/fs/Directories.h"
#include "platform/runtime/AppLifecycle.h"
#include "platform/services/NoGameServices.h"

#include "support/album/SmallAlbum.h"

#include <gtest/gtest.h>

namespace testsupport {

namespace {
// Where the album panel's content lies below its title row, and what its back button
// row leaves.
constexpr double kContentTop = 46;
constexpr double kBackRow = 54;

const game::TextButton* findButton(const display::DisplayObject& object, const std::string& text)
{
    if (auto* button = dynamic_cast<const game::TextButton*>(&object); button && button->text() == text)
        return button;
    if (auto* container = dynamic_cast<const display::Container*>(&object))
        for (int i = 0; i < container->numChildren(); ++i)
            if (const game::TextButton* found = findButton(*container->childAt(i), text))
                return found;
    return nullptr;
}
} // namespace

ShopStage::ShopStage(Options options)
{
    platform::RunLoop::resetMain({platform::TimeMode::Virtual});
    platform::AppLifecycle::reset();
    kit_ = std::make_unique<KitStage>(options.width, options.height, options.screen);
    game::Album::resetClassState();
    game::Album::chooseDeviceProfile(SmallAlbum::kDimension, "standardExtended");

    // The installation's settings beside the kit's assets, so the album server can be set.
    std::filesystem::path config = platform::Directories::application() / "config";
    if (!std::filesystem::exists(config))
        std::filesystem::create_symlink(std::filesystem::path(QUIBLY_SOURCE_DIR) / "config", config);
    SmallAlbum::copyNumberedTo(site_.path(), options.standardImages, options.bonusImages);
    server_.serveFolder(site_.path());
    EXPECT_TRUE(game::ServiceSettings::set("albumServer", server_.url("")));
    game::GameKit::reset();
    game::GameKit::usePlatform(options.services ? options.services : std::make_shared<platform::NoGameServices>());
    game::GameKit::init(nullptr);
    settle();

    game::Player::logIn([this](std::unique_ptr<game::Player> player, const std::optional<std::string>&) {
        player_ = std::move(player);
    });
    settle();
    EXPECT_TRUE(player_);
    if (!player_)
        return;
    bool activated = false;
    player_->activateAlbum(game::Config::lastAlbumName(), [&] { activated = true; },
                           [](const std::string& error) { ADD_FAILURE() << error; });
    settle();
    EXPECT_TRUE(activated);
    // At one pixel a point: thumbnails of 64 points, as a phone's album of its larger
    // dimension gives them at the phone's scale.
    album().loadThumbAtlas([this](std::shared_ptr<display::TextureAtlas> atlas) { atlas_ = std::move(atlas); },
                           [](const std::string& error) { ADD_FAILURE() << error; }, 1);
    settle();
    EXPECT_TRUE(atlas_);

    frameListener_ = kit_->stage().addEventListener(display::Event::ENTER_FRAME, [this](display::Event& e) {
        if (shop_ && shop_->isOnStage() && !kit_->modals().modal()) {
            std::shared_ptr<game::ShopScreen> advancing = shop_;
            advancing->advanceTime(e.data().toNumber());
        }
    });
}

ShopStage::~ShopStage()
{
    frameListener_.reset();
    close();
    settle();
    player_.reset();
    atlas_.reset();
    game::GameKit::reset();
    game::ServiceSettings::reset();
    game::Album::resetClassState();
    kit_.reset();
}

void ShopStage::settle()
{
    platform::RunLoop::main().runUntil(
        [] { return platform::RunLoop::main().pendingIoCount() == 0 && game::GameKit::isIdle(); }, 120000);
}

game::AlbumStats& ShopStage::stats()
{
    return *player_->albumStats();
}

game::Album& ShopStage::album()
{
    return *player_->albumStore();
}

game::ShopScreen& ShopStage::open()
{
    const display::Stage& stage = kit_->stage();
    shop_ = std::make_shared<game::ShopScreen>(stage.stageWidth(), stage.stageHeight() - kContentTop - kBackRow, *player_,
                                               atlas_);
    shop_->setY(kContentTop);
    kit_->layer().addChild(shop_);
    EXPECT_TRUE(runUntil([this] { return shop_->pageSwitcher().touchable(); }));
    return *shop_;
}

void ShopStage::close()
{
    if (std::shared_ptr<game::ShopScreen> shop = std::exchange(shop_, nullptr))
        shop->removeFromParent(display::Dispose::Yes);
}

game::TradePage& ShopStage::page()
{
    return *dynamic_cast<game::TradePage*>(shop_->pageSwitcher().currentPage());
}

game::SalesArea& ShopStage::salesArea()
{
    return *page().salesArea();
}

void ShopStage::run(double seconds)
{
    platform::RunLoop::main().runFor(seconds * 1000);
}

bool ShopStage::runUntil(const std::function<bool()>& done, double seconds)
{
    return platform::RunLoop::main().runUntil(done, seconds * 1000);
}

void ShopStage::down(display::Point at)
{
    kit_->framework().touchProcessor().enqueue(1, display::TouchPhase::Began, at.x, at.y);
    frame();
}

void ShopStage::move(display::Point at)
{
    kit_->framework().touchProcessor().enqueue(1, display::TouchPhase::Moved, at.x, at.y);
    frame();
}

void ShopStage::up(display::Point at)
{
    kit_->framework().touchProcessor().enqueue(1, display::TouchPhase::Ended, at.x, at.y);
    frame();
}

void ShopStage::tap(display::Point at)
{
    down(at);
    up(at);
}

void ShopStage::tapOn(const display::DisplayObject& object)
{
    display::Rectangle area = object.bounds(nullptr);
    tap({area.x + area.width / 2, area.y + area.height / 2});
}

void ShopStage::pressAction()
{
    tapOn(page().actionButton());
}

void ShopStage::pressDialogButton(const std::string& name)
{
    game::Modal* modal = kit_->modals().modal();
    ASSERT_TRUE(modal) << "no dialog for " << name;
    // Dialogs take touches once they have faded in.
    run(game::Modal::ANIM_TIME);
    const game::TextButton* button = findButton(*modal, game::Config::getText(name));
    ASSERT_TRUE(button) << name;
    tapOn(*button);
}

} // namespace testsupport

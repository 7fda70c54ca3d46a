/*
 * Sets up a shop over a menu stage and drives it by simulated time and touches. The constructor
 * starts a fresh virtual-time loop and loads the thumbnail atlas, which open() later hands to each
 * shop screen it makes. From then on a frame listener advances the current screen, so nothing in
 * the shop moves unless a caller turns the loop through run(), runUntil() or a touch. The
 * accessors for the page and its sales area need an open shop.
 */
#include "ShopStage.h"

#include "game/data/Album.h"
#include "game/data/AlbumStats.h"
#include "game/data/Player.h"
#include "game/kit/RoundButton.h"
#include "game/modals/Dialog.h"
#include "game/modals/ModalHost.h"
#include "game/shop/PageSwitcher.h"
#include "game/shop/ShopScreen.h"
#include "game/shop/TradePage.h"
#include "platform/display/scene/Stage.h"
#include "platform/display/textures/TextureAtlas.h"
#include "platform/runtime/AppLifecycle.h"

#include <gtest/gtest.h>

namespace testsupport {

namespace {
// Where the album panel's content lies below its title row, and what its back button
// row leaves.
constexpr double kContentTop = 46;
constexpr double kBackRow = 54;
} // namespace

ShopStage::ShopStage(Options options)
{
    // The loop and lifecycle are reset before the menu stage is built, so that it starts on the
    // new loop.
    platform::RunLoop::resetMain({platform::TimeMode::Virtual});
    platform::AppLifecycle::reset();
    menu_ = std::make_unique<MenuStage>(MenuStage::Options{.width = options.width,
                                                           .height = options.height,
                                                           .screen = options.screen,
                                                           .services = options.services,
                                                           .servedStandardImages = options.standardImages,
                                                           .servedBonusImages = options.bonusImages,
                                                           .signIn = options.services != nullptr});
    // At one pixel a point: thumbnails of 64 points, as a phone's album of its larger
    // dimension gives them at the phone's scale.
    album().loadThumbAtlas([this](std::shared_ptr<display::TextureAtlas> atlas) { atlas_ = std::move(atlas); },
                           [](const std::string& error) { ADD_FAILURE() << error; }, 1);
    // The atlas arrives through a callback, so the loop has to run before atlas_ can be checked.
    settle();
    EXPECT_TRUE(atlas_);

    frameListener_ = kit().stage().addEventListener(display::Event::ENTER_FRAME, [this](display::Event& e) {
        if (shop_ && shop_->isOnStage() && !kit().modals().modal()) {
            // This copy keeps the screen alive if advancing it leads to close(), which lets go of
            // shop_.
            std::shared_ptr<game::ShopScreen> advancing = shop_;
            advancing->advanceTime(e.data().toNumber());
        }
    });
}

ShopStage::~ShopStage()
{
    // The listener goes first because it captures this; the menu goes last, since close() and
    // settle() still work through it.
    frameListener_.reset();
    close();
    settle();
    atlas_.reset();
    menu_.reset();
}

game::AlbumStats& ShopStage::stats()
{
    return *player().albumStats();
}

game::Album& ShopStage::album()
{
    return *player().albumStore();
}

game::ShopScreen& ShopStage::open()
{
    const display::Stage& stage = kit().stage();
    // At the default height of 667 the screen gets 667 - 46 - 54 = 567 points.
    shop_ = std::make_shared<game::ShopScreen>(stage.stageWidth(), stage.stageHeight() - kContentTop - kBackRow, player(),
                                               atlas_);
    shop_->setY(kContentTop);
    kit().layer().addChild(shop_);
    // The page switcher takes no touches while a page fades in, so touchable means the shop is
    // ready for taps.
    EXPECT_TRUE(runUntil([this] { return shop_->pageSwitcher().touchable(); }));
    return *shop_;
}

void ShopStage::close()
{
    // The member is emptied before disposal, so a second close() does nothing.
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
    // Began, Moved and Ended share the id 1, which makes them one touch; the frame that follows
    // lets the queue be processed.
    kit().framework().touchProcessor().enqueue(1, display::TouchPhase::Began, at.x, at.y);
    frame();
}

void ShopStage::move(display::Point at)
{
    kit().framework().touchProcessor().enqueue(1, display::TouchPhase::Moved, at.x, at.y);
    frame();
}

void ShopStage::up(display::Point at)
{
    kit().framework().touchProcessor().enqueue(1, display::TouchPhase::Ended, at.x, at.y);
    frame();
}

void ShopStage::tap(display::Point at)
{
    down(at);
    up(at);
}

void ShopStage::tapOn(const display::DisplayObject& object)
{
    // Bounds are in stage coordinates: an area at (100, 200) sized 80 by 40 is tapped at (140,
    // 220).
    display::Rectangle area = object.bounds(nullptr);
    tap({area.x + area.width / 2, area.y + area.height / 2});
}

void ShopStage::pressAction()
{
    tapOn(page().actionButton());
}

void ShopStage::pressDialogButton(const std::string& name)
{
    auto* dialog = dynamic_cast<game::Dialog*>(kit().modals().modal());
    // A failed ASSERT leaves only this function; the calling test carries on.
    ASSERT_TRUE(dialog) << "no dialog for " << name;
    // Dialogs take touches once they have faded in.
    run(game::Modal::ANIM_TIME);
    dialog->pressButton(name);
}

} // namespace testsupport

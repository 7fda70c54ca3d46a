// The shop in the album panel, as the player reaches it: "Add Images" slides it in,
// the back button closes it, also while a trade waits for its refresh (the trade still
// completes, and the grid shows the new images), and Continue after the last missing
// standard image closes it and completes the album.

#include "game/data/AlbumStats.h"
#include "game/data/Player.h"
#include "game/kit/RoundButton.h"
#include "game/menu/Menu.h"
#include "game/modals/ModalHost.h"
#include "game/modals/TriumphDialog.h"
#include "game/panels/album/AlbumPanel.h"
#include "game/panels/album/AlbumShop.h"
#include "game/panels/album/ImageGrid.h"
#include "game/panels/album/TitleRow.h"
#include "game/shop/PageSwitcher.h"
#include "game/shop/ShopScreen.h"
#include "game/shop/TradePage.h"

#include "support/ScriptedGameServices.h"
#include "support/menu/MenuStage.h"

#include <gtest/gtest.h>

using game::TradePage;
using testsupport::MenuStage;
using testsupport::ScriptedGameServices;

namespace {

// The album panel of a menu stage over a served album, with the game's shop behind its
// "Add Images", as the root installs it.
class AlbumShopTest : public ::testing::Test {
protected:
    void open(MenuStage::Options options)
    {
        game::AlbumShop::setFactory([](double width, double height, game::Player& player, auto atlas) {
            return std::make_shared<game::ShopScreen>(width, height, player, std::move(atlas));
        });
        menu = std::make_unique<MenuStage>(std::move(options));
        menu->start();
        menu->navigateTo("Album");
        ASSERT_TRUE(menu->framesUntil([this] { return albumPanel() && albumPanel()->grid(); }));
    }
    void TearDown() override
    {
        menu.reset();
        game::AlbumShop::setFactory(nullptr);
    }

    game::AlbumPanel* albumPanel() const { return dynamic_cast<game::AlbumPanel*>(menu->menu().currentPanel()); }
    game::AlbumPanel& panel() const { return *albumPanel(); }
    game::AlbumStats& stats() const { return *menu->player().albumStats(); }
    TradePage* page() const
    {
        auto* shop = dynamic_cast<game::ShopScreen*>(panel().shop());
        return shop ? dynamic_cast<TradePage*>(shop->pageSwitcher().currentPage()) : nullptr;
    }
    bool offering() const
    {
        return page() && page()->actionType() == TradePage::ACTION_TYPE_TRADE && page()->touchable() &&
               panel().touchable();
    }
    void openShop()
    {
        ASSERT_TRUE(panel().grid()->tradeButton());
        menu->tapOn(*panel().grid()->tradeButton());
        ASSERT_TRUE(menu->framesUntil([this] { return offering(); }));
    }

    std::unique_ptr<MenuStage> menu;
};

} // namespace

TEST_F(AlbumShopTest, TheBackButtonClosesTheShopDuringATradesRefreshAndTheTradeStillCompletes)
{
    auto services = std::make_shared<ScriptedGameServices>();
    services->signedIn = true;
    open({.services = services, .servedStandardImages = 30, .servedBonusImages = 3, .signIn = true});
    stats().addRings(250);
    openShop();

    // The refresh waits two seconds for the list of saved games.
    services->answerNext(ScriptedGameServices::Op::ListSavedGames, ScriptedGameServices::Answer::success(2000));
    menu->tapOn(page()->actionButton());
    EXPECT_EQ(page()->actionType(), TradePage::ACTION_TYPE_PROCESSING);
    EXPECT_TRUE(menu->kit().back());
    menu->frames(game::AlbumPanel::SHOP_SCREEN_FADE_TIME + 0.1);
    EXPECT_FALSE(panel().shop());
    EXPECT_TRUE(panel().grid()->visible());
    EXPECT_EQ(stats().numRings(), 250);

    menu->settle();
    EXPECT_EQ(stats().numRings(), 150);
    EXPECT_EQ(stats().numPurchases(), 2);
    std::vector<game::ImagePurchase> purchases;
    stats().records().at(stats().deviceID()).getImagePurchases(purchases);
    ASSERT_EQ(purchases.size(), 2u);
    EXPECT_EQ(purchases[1].numImages(), 5);
    EXPECT_EQ(purchases[1].priceInRings(), 100);
    // Saved, and the grid redrawn with the new images in it.
    EXPECT_TRUE(services->savedGames.count(stats().localDataName()));
    EXPECT_EQ(panel().titleRow().numOwnedImages(), stats().numOwnedImages());
}

TEST_F(AlbumShopTest, ContinueAfterTheLastMissingImageClosesTheShopAndCompletesTheAlbum)
{
    open({.servedStandardImages = 21, .servedBonusImages = 3});
    stats().addRings(100000);
    openShop();
    int packs = 0;
    // Five of 21 images a pack: the missing one comes within 60 packs but for a chance
    // of one in ten million.
    while (menu->player().numMissingStandardImages() > 0 && packs < 60) {
        if (packs++ > 0) {
            menu->tapOn(page()->actionButton());  // Continue: a fresh pack
            ASSERT_TRUE(menu->framesUntil([this] { return offering(); }));
        }
        menu->tapOn(page()->actionButton());
        menu->settle();  // the refresh
        ASSERT_TRUE(menu->framesUntil([this] { return page()->actionType() == TradePage::ACTION_TYPE_CONTINUE; }));
    }
    ASSERT_EQ(menu->player().numMissingStandardImages(), 0);
    EXPECT_EQ(stats().numOwnedImages(), 21);

    menu->tapOn(page()->actionButton());
    ASSERT_TRUE(menu->framesUntil([this] { return !panel().shop() && game::ModalHost::current()->modal(); }, 5));
    EXPECT_TRUE(dynamic_cast<game::TriumphDialog*>(game::ModalHost::current()->modal()));
    EXPECT_EQ(stats().numOwnedImages(), 24);
    EXPECT_FALSE(panel().grid()->tradeButton()) << "nothing is missing any more";
}

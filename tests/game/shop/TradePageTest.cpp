// The trade page as a player meets it, on the virtual clock with fed touches, over a
// served album: the price that swells when rings are short, trades that spend exactly
// the price, packs of owned images, Continue until the last missing image, the rip and
// the cards' landing, the one tab, a failed refresh with Cancel and Retry, and a trade
// that completes after the shop has closed.

#include "ShopStage.h"

#include "game/data/Album.h"
#include "game/data/AlbumStats.h"
#include "game/data/DeviceAlbumStats.h"
#include "game/data/Player.h"
#include "game/data/SavedGameData.h"
#include "game/kit/RoundButton.h"
#include "game/kit/TabBar.h"
#include "game/modals/ConfirmDialog.h"
#include "game/shop/ImageCard.h"
#include "game/shop/PageSwitcher.h"
#include "game/shop/ReviewArea.h"
#include "game/shop/SalesArea.h"
#include "game/shop/ShopScreen.h"
#include "game/shop/TradePage.h"
#include "platform/runtime/RunLoop.h"

#include "support/ScriptedGameServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using game::TradePage;
using testsupport::ScriptedGameServices;
using testsupport::ShopStage;

namespace {

// An empty list passes too, as all_of holds for no elements, so the tests also check how many
// images there are.
bool owns(game::AlbumStats& stats, const std::vector<int>& indices)
{
    return std::all_of(indices.begin(), indices.end(), [&](int i) { return stats.isImageOwned(i); });
}

std::vector<int> cardIndices(const game::ReviewArea& review)
{
    std::vector<int> indices;
    for (const auto& card : review.cards())
        indices.push_back(card->imageIndex());
    return indices;
}

// Trades and waits until the cards are laid out.
void trade(ShopStage& shop)
{
    // The wait runs until the button offers Continue, so callers may read the review area's cards
    // afterwards. ASSERT_TRUE needs a function returning void, and its failure returns from this
    // helper only, not from the test.
    shop.pressAction();
    ASSERT_TRUE(shop.runUntil([&] { return shop.page().actionType() == TradePage::ACTION_TYPE_CONTINUE; }));
}

// Counts the log lines that contain the text anywhere; a line holding it twice counts once. The
// cast gives a const stage access to kit(), and the log is only read.
int countLines(const ShopStage& stage, const std::string& text)
{
    const auto& lines = const_cast<ShopStage&>(stage).kit().log().lines();
    return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

} // namespace

TEST(TradePage, NinetyNineRingsOnlySwellThePriceAndAHundredTradeForAllOfThem)
{
    ShopStage shop({});
    // One ring short of the price, which the event logged further down gives as 100: the largest
    // balance that must be refused.
    shop.stats().addRings(99);
    shop.open();
    game::SalesArea& sales = shop.salesArea();
    // Drops whatever opening the shop played, so that the list compared at the end holds only the
    // sounds of the two presses.
    shop.kit().clearSounds();

    shop.pressAction();
    // The scale is back at 1 when the loop ends, so the swell shows only in a maximum taken over
    // the frames. No frame need fall exactly on the peak, hence the tolerance of 0.005.
    double largest = 0;
    for (int i = 0; i < 40; ++i) {
        shop.frame();
        largest = std::max(largest, sales.priceTag().scale());
    }
    // Twice to 1.15 and back within half a second, and nothing else.
    EXPECT_NEAR(largest, game::SalesArea::PRICE_SWELL, 0.005);
    EXPECT_DOUBLE_EQ(sales.priceTag().scale(), 1);
    EXPECT_EQ(shop.page().actionType(), TradePage::ACTION_TYPE_TRADE);
    EXPECT_TRUE(shop.page().touchable());
    EXPECT_EQ(shop.stats().numRings(), 99);
    EXPECT_EQ(shop.stats().numPurchases(), 1);  // the initial set
    EXPECT_EQ(countLines(shop, "ImagePackTraded"), 0);

    // Brings the balance to exactly 100, the other side of the boundary: a balance equal to the
    // price is enough and leaves 0.
    shop.stats().addRings(1);
    shop.pressAction();
    EXPECT_EQ(shop.page().actionType(), TradePage::ACTION_TYPE_PROCESSING);
    EXPECT_EQ(shop.page().actionButton().text(), "Processing ...");
    EXPECT_FALSE(shop.page().touchable());
    ASSERT_TRUE(shop.runUntil([&] { return shop.page().actionType() == TradePage::ACTION_TYPE_CONTINUE; }));
    EXPECT_EQ(shop.page().actionButton().text(), "Continue");
    EXPECT_TRUE(shop.page().touchable());

    EXPECT_EQ(shop.stats().numRings(), 0);
    EXPECT_EQ(shop.stats().numPurchases(), 2);
    EXPECT_EQ(countLines(shop, R"([Event] ImagePackTraded: {"price":100})"), 1);
    game::ReviewArea& review = *shop.page().reviewArea();
    std::vector<int> drawn = cardIndices(review);
    ASSERT_EQ(drawn.size(), 5u);
    std::vector<int> distinct = drawn;
    std::sort(distinct.begin(), distinct.end());
    // std::unique only drops equal neighbours, so the copy had to be sorted first; it returns the
    // old end just when all five images differ.
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_TRUE(owns(shop.stats(), drawn));
    int fresh = int(std::count_if(review.cards().begin(), review.cards().end(), [](const auto& c) { return c->isNew(); }));
    // A drawn image may be one of the twenty owned from the start, and then it adds nothing: two
    // new cards among the five would give 22 owned images.
    EXPECT_EQ(shop.stats().numOwnedImages(), 20 + fresh);
    EXPECT_FALSE(shop.page().salesArea());

    std::vector<std::string> sounds = shop.kit().sounds();
    EXPECT_EQ(sounds, (std::vector<std::string>{"click", "click", "paper-rip", "paper-rip", "paper-rip", "paper-rip"}));
}

TEST(TradePage, APackOfOwnedImagesCostsThePriceAndContinueThenClosesTheShop)
{
    // Every standard image is one of the initial twenty.
    ShopStage shop({.standardImages = 20, .bonusImages = 2});
    // Enough for two packs, so 250 - 100 = 150 rings remain after the first. Continue then closes
    // the shop because no standard image is missing, not because the rings ran out.
    shop.stats().addRings(250);
    game::ShopScreen& screen = shop.open();
    int cancels = 0;
    screen.addEventListener(TradePage::CANCEL, [&](display::Event&) { ++cancels; });

    trade(shop);
    const game::ReviewArea& review = *shop.page().reviewArea();
    ASSERT_EQ(review.cards().size(), 5u);
    for (const auto& card : review.cards())
        EXPECT_FALSE(card->isNew()) << card->imageIndex();
    EXPECT_EQ(shop.stats().numRings(), 150);
    EXPECT_EQ(shop.stats().numOwnedImages(), 20);
    EXPECT_EQ(shop.stats().numPurchases(), 2);

    shop.pressAction();
    EXPECT_EQ(cancels, 1);
}

TEST(TradePage, ContinueOffersFreshPacksUntilTheLastMissingImageThenClosesTheShop)
{
    ShopStage shop({.standardImages = 21, .bonusImages = 2});
    shop.stats().addRings(100000);
    game::ShopScreen& screen = shop.open();
    int cancels = 0;
    screen.addEventListener(TradePage::CANCEL, [&](display::Event&) { ++cancels; });
    // With twenty images owned from the start, 21 standard images leave exactly one missing, so
    // this random pick has a single possible result. Its index is the mark by which the packs are
    // judged.
    std::vector<int> missing = shop.stats().getRandomMissingImageIndices(1, shop.album().standardImageRange());
    ASSERT_EQ(missing.size(), 1u);

    // Five of 21 images a pack: the missing one comes within 60 packs but for a chance
    // of one in ten million.
    int packs = 0;
    while (shop.player().numMissingStandardImages() > 0 && packs < 60) {
        ++packs;
        // The opened shop already offers the first pack, so Continue is pressed only from the
        // second round on. The wait includes touchable because trade() presses the button straight
        // afterwards.
        if (packs > 1) {
            // A fresh pack: the cards are wiped and a new pack drops in.
            shop.pressAction();
            ASSERT_TRUE(shop.runUntil([&] { return shop.page().actionType() == TradePage::ACTION_TYPE_TRADE &&
                                                   shop.page().touchable(); }));
            EXPECT_FALSE(shop.page().reviewArea());
            ASSERT_TRUE(shop.page().salesArea());
        }
        trade(shop);
        std::vector<int> drawn = cardIndices(*shop.page().reviewArea());
        bool gotIt = std::find(drawn.begin(), drawn.end(), missing[0]) != drawn.end();
        for (const auto& card : shop.page().reviewArea()->cards())
            EXPECT_EQ(card->isNew(), card->imageIndex() == missing[0]);
        EXPECT_EQ(shop.player().numMissingStandardImages() == 0, gotIt);
    }
    // Separates the two ways out of the loop: giving up after 60 packs fails here, before the
    // checks on rings and closing.
    ASSERT_EQ(shop.player().numMissingStandardImages(), 0);
    EXPECT_EQ(shop.stats().numRings(), 100000 - 100 * packs);
    EXPECT_EQ(cancels, 0);
    shop.pressAction();
    EXPECT_EQ(cancels, 1);
}

TEST(TradePage, ThePackRipsInOnePointThreeSecondsAndTheCardsLandInTwoStaggeredColumns)
{
    ShopStage shop({});
    shop.stats().addRings(100);
    shop.open();
    shop.pressAction();
    ASSERT_TRUE(shop.runUntil([&] { return shop.page().salesArea() && shop.page().salesArea()->isRipping(); }));
    const double ripStart = platform::RunLoop::main().nowMs();
    game::ReviewArea& review = *shop.page().reviewArea();
    ASSERT_EQ(review.cards().size(), 5u);
    // The first to move is the lowest card, added last.
    const game::ImageCard& first = *review.cards().back();
    const double startY = first.y();
    ASSERT_TRUE(shop.runUntil([&] { return first.y() != startY; }));
    // The cards set off halfway through the rip, at 650 of 1300 ms. The tolerance is one frame and
    // 1 ms, since time advances in frames and a moment can be noticed a frame late.
    EXPECT_NEAR(platform::RunLoop::main().nowMs() - ripStart, 650, 1000 * ShopStage::kFrame + 1);
    ASSERT_TRUE(shop.runUntil([&] { return !shop.page().salesArea(); }));
    EXPECT_NEAR(platform::RunLoop::main().nowMs() - ripStart, 1300, 1000 * ShopStage::kFrame + 1);

    ASSERT_TRUE(shop.runUntil([&] { return shop.page().actionType() == TradePage::ACTION_TYPE_CONTINUE; }));
    const double w = first.cardWidth(), h = first.cardHeight();
    // The album's thumbnails are small (32 points): the cards have room for the wide
    // spacing.
    ASSERT_GT(review.areaWidth(), 2 * w + 15);
    ASSERT_GT(review.areaHeight(), 3 * (h + 5));
    // Cards that follow each other are half a card and half the gap apart vertically, so two cards
    // of the same column, two steps apart, differ by h + 15 and leave a gap of 15.
    const double m = 15, step = (h + m) / 2;
    for (int i = 0; i < 5; ++i) {
        // Counts from the back, as the card added last takes the first place: i = 0 is cards()[4]
        // at the top left, i = 1 is cards()[3] on the right, and i = 2 lies at the centre's
        // height, y = 0.
        const game::ImageCard& card = *review.cards()[std::size_t(4 - i)];
        EXPECT_DOUBLE_EQ(card.x(), (i % 2 == 1 ? 1 : -1) * (w + m) / 2) << i;
        EXPECT_DOUBLE_EQ(card.y(), (i - 2) * step) << i;
        EXPECT_DOUBLE_EQ(card.rotation(), 0) << i;
        EXPECT_DOUBLE_EQ(card.scale(), 1) << i;
        EXPECT_EQ(card.grayValue(), 255) << i;
    }
}

TEST(TradePage, TheOnePageShowsTheSingleTabTrade)
{
    ShopStage shop({});
    game::ShopScreen& screen = shop.open();
    game::PageSwitcher& switcher = screen.pageSwitcher();
    EXPECT_EQ(switcher.pageNames(), std::vector<std::string>{game::ShopScreen::TRADE_PAGE});
    EXPECT_EQ(switcher.currentPageIndex(), 0);
    game::TabBar& tabs = switcher.tabBar();
    ASSERT_EQ(tabs.numTabs(), 1);
    EXPECT_EQ(tabs.activeTabName(), "trade");
    // Bounds are asked for in the switcher's own coordinates, so the expected centre below is half
    // its width with no side margin added.
    display::Rectangle tab = switcher.getTabBounds(0, &switcher);
    // Its label, centred over the switcher's width.
    EXPECT_GT(tab.width, 30);
    EXPECT_NEAR(tab.x + tab.width / 2, (shop.kit().stage().stageWidth() - 2 * game::ShopScreen::SIDE_MARGIN) / 2, 1);
    // The page stands below the bar, in what the bar leaves.
    EXPECT_DOUBLE_EQ(shop.page().y(), tabs.height());
    EXPECT_DOUBLE_EQ(shop.page().pageHeight() + tabs.height(), screen.screenHeight() - 2 * game::ShopScreen::VERTICAL_MARGIN);
}

namespace {

std::shared_ptr<ScriptedGameServices> signedIn()
{
    auto services = std::make_shared<ScriptedGameServices>();
    services->signedIn = true;
    return services;
}

// Another device of the player whose record the refresh finds.
std::string storeOtherDevice(ScriptedGameServices& services, game::AlbumStats& stats, int rings)
{
    // The record is stored under the name that stats gives the tablet's data, so the refresh can
    // find it. Its rings do not count in the player's balance until a refresh has loaded them.
    game::DeviceAlbumStats tablet("tablet");
    tablet.addRings(rings);
    std::string name = stats.dataName("tablet");
    services.savedGames[name] = game::SavedGameData::encode(tablet.toObject());
    return name;
}

} // namespace

TEST(TradePage, AFailedRefreshSpendsNothingCancelOffersThePackAgainAndRetryTrades)
{
    auto services = signedIn();
    ShopStage shop({.services = services});
    ASSERT_FALSE(shop.player().isGuest());
    shop.stats().addRings(100);
    storeOtherDevice(*services, shop.stats(), 50);
    shop.open();

    // The other device's record cannot be opened, and no copy of it is cached.
    services->answerNext(ScriptedGameServices::Op::OpenSavedGame, ScriptedGameServices::Answer::failure("offline"));
    shop.pressAction();
    ASSERT_TRUE(shop.runUntil([&] { return shop.kit().modals().modal() != nullptr; }));
    auto* dialog = dynamic_cast<game::ConfirmDialog*>(shop.kit().modals().modal());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->text(), "Unable to connect to server.");
    EXPECT_EQ(dialog->buttonNames(), (std::vector<std::string>{"cancel", "retry"}));
    EXPECT_EQ(countLines(shop, "[Info] Could not refresh remote album stats: Could not load 1 device album stat(s): "), 1);
    EXPECT_EQ(shop.stats().numRings(), 100);
    EXPECT_EQ(shop.stats().numPurchases(), 1);
    EXPECT_EQ(shop.page().actionType(), TradePage::ACTION_TYPE_PROCESSING);

    shop.pressDialogButton("cancel");
    ASSERT_TRUE(shop.runUntil([&] { return !shop.kit().modals().modal(); }));
    EXPECT_EQ(shop.page().actionType(), TradePage::ACTION_TYPE_TRADE);
    EXPECT_TRUE(shop.page().touchable());
    EXPECT_EQ(shop.stats().numRings(), 100);

    // A scripted answer serves one call, so the second attempt needs a failure of its own to bring
    // up the dialog again.
    services->answerNext(ScriptedGameServices::Op::OpenSavedGame, ScriptedGameServices::Answer::failure("offline"));
    shop.pressAction();
    ASSERT_TRUE(shop.runUntil([&] { return shop.kit().modals().modal() != nullptr; }));
    shop.pressDialogButton("retry");
    // No failure is scripted for the retry, so the tablet's record opens this time: 100 + 50 rings
    // less the price of 100 leave 50.
    ASSERT_TRUE(shop.runUntil([&] { return shop.page().actionType() == TradePage::ACTION_TYPE_CONTINUE; }));
    // The other device's rings came in with the refresh; one pack was paid.
    EXPECT_EQ(shop.stats().numRings(), 50);
    EXPECT_EQ(shop.stats().numPurchases(), 2);
    EXPECT_EQ(countLines(shop, "ImagePackTraded"), 1);
}

TEST(TradePage, ATradeWhoseShopClosesDuringTheRefreshStillCompletesAndIsSaved)
{
    auto services = signedIn();
    ShopStage shop({.services = services});
    shop.stats().addRings(130);
    shop.open();
    const std::string local = shop.stats().localDataName();

    // Holds the refresh open: half a second after the press the 130 rings are still unspent, so
    // the shop closes in the middle of the trade.
    services->answerNext(ScriptedGameServices::Op::ListSavedGames, ScriptedGameServices::Answer::success(2000));
    shop.pressAction();
    shop.run(0.5);
    EXPECT_EQ(shop.stats().numRings(), 130);
    shop.close();
    // Lets the work left over from the closed shop run out; without it the checks below could look
    // before the rings are spent and the record is written.
    shop.settle();

    EXPECT_EQ(shop.stats().numRings(), 30);
    EXPECT_EQ(shop.stats().numPurchases(), 2);
    // at() throws if nothing was saved under the local name, so a trade made only in memory fails
    // here.
    auto saved = game::SavedGameData::expand(services->savedGames.at(local));
    ASSERT_TRUE(saved.object);
    game::DeviceAlbumStats record = game::DeviceAlbumStats::fromObject(*saved.object);
    EXPECT_EQ(record.numPurchases(), 2);
    EXPECT_EQ(record.numSpentRings(), 100);
    std::vector<game::ImagePurchase> purchases;
    record.getImagePurchases(purchases);
    ASSERT_EQ(purchases.size(), 2u);
    EXPECT_EQ(purchases[1].numImages(), 5);
    EXPECT_TRUE(owns(shop.stats(), purchases[1].indices()));
    EXPECT_EQ(countLines(shop, "ImagePackTraded"), 1);
}

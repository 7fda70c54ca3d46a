// The shop as the player sees it on a phone (375 x 667 points at content scale 2), drawn
// by the real renderer on llvmpipe over the frosted photo of the menu: the pack on
// offer, three moments of its rip, and the cards laid out. With QUIBLY_KIT_SHOTS=DIR
// the frames are written there as PNG (docs/screenshots/shop holds the ones looked at).

#include "ShopStage.h"

#include "game/data/AlbumStats.h"
#include "game/data/Assets.h"
#include "game/kit/RoundButton.h"
#include "game/kit/TextButton.h"
#include "game/shop/ImageCard.h"
#include "game/shop/PageSwitcher.h"
#include "game/shop/Presenter3D.h"
#include "game/shop/ReviewArea.h"
#include "game/shop/SalesArea.h"
#include "game/shop/ShopScreen.h"
#include "game/shop/TradePage.h"
#include "platform/display/scene/Container3D.h"
#include "platform/display/scene/Image.h"
#include "platform/display/scene/Stage.h"
#include "platform/display/sdl/SdlWindow.h"
#include "platform/display/text/TextField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using display::Rectangle;
using game::TradePage;
using testsupport::KitStage;
using testsupport::ShopStage;

namespace {

constexpr double kWidth = 375, kHeight = 667;

// Every text that shows lies inside the screen and inside its own box.
void expectTextsInside(const display::DisplayObject& root, const Rectangle& screen)
{
    std::function<void(const display::DisplayObject&)> visit = [&](const display::DisplayObject& object) {
        if (!object.visible() || object.alpha() == 0)
            return;
        if (auto* text = dynamic_cast<const display::TextField*>(&object)) {
            Rectangle drawn = text->transformationMatrixTo(nullptr).transformRect(text->textBounds());
            EXPECT_TRUE(drawn.x >= screen.x - 0.5 && drawn.right() <= screen.right() + 0.5 && drawn.y >= screen.y - 0.5 &&
                        drawn.bottom() <= screen.bottom() + 0.5)
                << "text outside the screen: " << text->text();
        }
        if (auto* container = dynamic_cast<const display::Container*>(&object))
            for (const auto& child : container->children())
                visit(*child);
    };
    visit(root);
}

// The share of a stage rectangle's pixels that are far from grey: the pack's blue.
double colourful(const platform::Bitmap& shot, const Rectangle& r)
{
    int count = 0, hits = 0;
    for (int y = int(r.y * 2); y < int(r.bottom() * 2); y += 2)
        for (int x = int(r.x * 2); x < int(r.right() * 2); x += 2, ++count) {
            const std::uint8_t* p = shot.pixel(x, y);
            hits += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 60;
        }
    return count ? double(hits) / count : 0;
}

// The share of a stage rectangle's pixels that are darker than light grey.
double darkShare(const platform::Bitmap& shot, const Rectangle& r)
{
    int count = 0, hits = 0;
    for (int y = int(r.y * 2); y < int(r.bottom() * 2); y += 2)
        for (int x = int(r.x * 2); x < int(r.right() * 2); x += 2, ++count) {
            const std::uint8_t* p = shot.pixel(x, y);
            hits += p[0] + p[1] + p[2] < 3 * 180;
        }
    return count ? double(hits) / count : 0;
}

} // namespace

TEST(ShopLook, ThePackOnOfferItsRipAndTheCardsLaidOutOnAPhone)
{
    std::unique_ptr<ShopStage> shop;
    try {
        shop = std::make_unique<ShopStage>(ShopStage::Options{.width = kWidth, .height = kHeight,
                                                              .screen = KitStage::Screen::Headless});
    } catch (const display::sdl::SdlError& error) {
        GTEST_SKIP() << "no GL context: " << error.what();
    }
    KitStage& kit = shop->kit();
    // Only the shots are drawn.
    kit.framework().setDrawsFrames(false);
    auto photo = kit.layer().addChild(std::make_shared<display::Image>(game::Assets::getTexture("title-blurred")));
    photo->setHeight(kHeight);
    photo->setScaleX(photo->scaleY());
    photo->setX(std::round((kWidth - photo->width()) / 2));
    shop->stats().addRings(100);
    game::ShopScreen& screen = shop->open();
    const Rectangle shown = screen.bounds(nullptr).intersection({0, 0, kWidth, kHeight});
    shop->run(1.5);  // a little sway

    platform::Bitmap offer = kit.shot();
    KitStage::keep(offer, "pack-offer-phone");
    game::SalesArea& sales = shop->salesArea();
    Rectangle pack = sales.presenter().container().bounds(nullptr);
    EXPECT_GT(colourful(offer, pack), 0.6) << "the pack shows, lit";
    EXPECT_GE(pack.y, screen.pageSwitcher().bounds(nullptr).y + 30) << "below the tab bar";
    EXPECT_LE(sales.priceTag().bounds(nullptr).y, shop->page().actionButton().bounds(nullptr).y);
    EXPECT_LE(sales.infoLink().bounds(nullptr).bottom(), shop->page().actionButton().bounds(nullptr).y);
    expectTextsInside(screen, shown);

    shop->pressAction();
    ASSERT_TRUE(shop->runUntil([&] { return shop->page().salesArea() && shop->page().salesArea()->isRipping(); }));
    for (double at : {0.2, 0.6, 1.0}) {
        shop->run(at - (at == 0.2 ? 0 : 0.4));
        KitStage::keep(kit.shot(), "rip-" + std::to_string(int(std::lround(at * 10))) + "-phone");
    }
    ASSERT_TRUE(shop->runUntil([&] { return shop->page().actionType() == TradePage::ACTION_TYPE_CONTINUE; }));
    platform::Bitmap cards = kit.shot();
    KitStage::keep(cards, "cards-phone");
    const game::ReviewArea& review = *shop->page().reviewArea();
    for (const auto& card : review.cards()) {
        Rectangle r = card->bounds(nullptr);
        EXPECT_TRUE(shown.contains(r)) << card->imageIndex();
        // The thumbnail: a photo, not the white of the card.
        const double side = r.height - 2 * game::ImageCard::PADDING;
        EXPECT_GT(darkShare(cards, {r.x + game::ImageCard::PADDING, r.y + game::ImageCard::PADDING, side, side}), 0.3)
            << card->imageIndex();
    }
    expectTextsInside(screen, shown);
}

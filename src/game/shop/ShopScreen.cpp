/*
 * Builds the shop's scene once, in the constructor, and afterwards only passes the clock on to the
 * page switcher.
 */
#include "game/shop/ShopScreen.h"

#include "game/shop/PageSwitcher.h"
#include "game/shop/TradePage.h"
#include "platform/display/scene/Light.h"
#include "platform/display/textures/TextureAtlas.h"

#include <numbers>

namespace game {

ShopScreen::ShopScreen(double width, double height, Player& player, std::shared_ptr<display::TextureAtlas> atlas)
    : width_(width), height_(height)
{
    // Taken off above and below alike, which keeps the switcher centred: at height 600 it is 540
    // high from y 30, at 500 it fills the full height.
    const double margin = height >= MIN_HEIGHT_FOR_MARGIN ? VERTICAL_MARGIN : 0;
    pageSwitcher_ = addChild(std::make_shared<PageSwitcher>(width - 2 * SIDE_MARGIN, height - 2 * margin));
    pageSwitcher_->setPosition(SIDE_MARGIN, margin);
    // The factory holds the player by reference but shares ownership of the atlas.
    pageSwitcher_->addPage(TRADE_PAGE, [&player, atlas](double pageWidth, double pageHeight) {
        return std::make_shared<TradePage>(pageWidth, pageHeight, player, atlas);
    });

    addChild(std::make_shared<display::Light>(display::Light::Kind::Ambient));
    auto directional = addChild(std::make_shared<display::Light>(display::Light::Kind::Directional));
    directional->setRotationY(-std::numbers::pi / 2);
    directional->setRotation(std::numbers::pi / 2);
}

void ShopScreen::advanceTime(double passedSeconds)
{
    pageSwitcher_->advanceTime(passedSeconds);
}

} // namespace game

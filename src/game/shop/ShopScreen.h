#pragma once

#include "game/panels/album/AlbumShop.h"

#include <memory>

namespace display {
class TextureAtlas;
}

// The shop: a page switcher with the one page "trade" (TradePage) inside the screen's
// margins, and the two white lights (an ambient one and a directional one) that light
// the image pack in 3D. The album panel slides it in over its grid and
// advances it while it is open; the trade page's "cancel" bubbles through it to the
// panel, which then closes it.
//
// The player outlives the screen; the thumbnail atlas is lent by the album panel.
// Loop thread only.

namespace game {

class PageSwitcher;
class Player;

class ShopScreen : public AlbumShop {
public:
    static constexpr const char* TRADE_PAGE = "trade";
    static constexpr double SIDE_MARGIN = 15;
    static constexpr double VERTICAL_MARGIN = 30;
    // Screens lower than this have no vertical margin.
    static constexpr double MIN_HEIGHT_FOR_MARGIN = 520;

    ShopScreen(double width, double height, Player& player, std::shared_ptr<display::TextureAtlas> atlas);

    void advanceTime(double passedSeconds) override;

    double screenWidth() const { return width_; }
    double screenHeight() const { return height_; }
    PageSwitcher& pageSwitcher() const { return *pageSwitcher_; }

private:
    double width_;
    double height_;
    std::shared_ptr<PageSwitcher> pageSwitcher_;
};

} // namespace game

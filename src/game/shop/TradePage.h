#pragma once

#include "game/shop/PageSwitcherPage.h"
#include "platform/display/anim/Juggler.h"
#include "platform/display/events/EventDispatcher.h"
#include "platform/runtime/Lifetime.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace display {
class TextureAtlas;
}

// The shop's one page: rings become images. It offers an image pack (SalesArea) above a
// round action button, "Get Image Pack". With too few rings the price swells and that
// is all. Otherwise the button turns to "Processing ..." and the player's statistics
// are refreshed first, so that rings spent on the player's other devices count; only
// then are the rings spent: five distinct random standard images are acquired for the
// pack's price, as a purchase of this device's record, and saved. A refresh that fails
// asks "Unable to connect to server." with Cancel and Retry, and spends nothing.
//
// The pack is then ripped open (ReviewArea's cards, the new ones marked "New!", lie
// behind it) and the cards are dealt into two columns; "Continue" offers a fresh pack,
// or, once no standard image is missing, raises "cancel" (bubbling), on which the
// album panel closes the shop.
//
// A trade outlives the page: if the shop closes while its refresh runs, the images are
// still acquired and the rings spent when the refresh succeeds; only the pack is not
// shown. The player outlives the page (the statistics are asked for each time);
// everything the page shows runs on clocks the page advances. Loop thread only.

namespace game {

class AlbumStats;
class Player;
class ReviewArea;
class RoundButton;
class SalesArea;

class TradePage : public PageSwitcherPage {
public:
    static constexpr const char* ACTION_TYPE_TRADE = "typeTrade";
    static constexpr const char* ACTION_TYPE_CONTINUE = "typeContinue";
    static constexpr const char* ACTION_TYPE_PROCESSING = "typeProcessing";
    static constexpr const char* CANCEL = "cancel";
    static constexpr display::Rgb PROCESSING_COLOR = 0x808080;
    static constexpr double SALES_AREA_GAP = 10;
    static constexpr double RIP_DELAY = 0.001;
    // Of the rip's duration: when the cards start to come out.
    static constexpr double ORGANIZE_DELAY_SHARE = 0.5;

    TradePage(double width, double height, Player& player, std::shared_ptr<display::TextureAtlas> atlas);

    void fadeIn(std::function<void()> onComplete) override;
    void fadeOut(std::function<void()> onComplete) override;
    void advanceTime(double passedSeconds) override;
    void dispose() override;

    RoundButton& actionButton() const { return *actionButton_; }
    const std::string& actionType() const;
    // Null while not shown.
    SalesArea* salesArea() const { return salesArea_.get(); }
    ReviewArea* reviewArea() const { return reviewArea_.get(); }

private:
    struct Pack {
        std::vector<int> drawn;
        std::vector<int> fresh;
    };

    void setActionType(const char* type);
    void onActionTriggered();
    void requestTrade();
    void initiateTrade();
    void onTradeRefused();
    void showRetryDialog();
    void showPackContents(const Pack& pack);
    void restart();
    void removeMainArea(std::function<void()> onComplete);
    void removeSalesArea();
    void removeReviewArea();
    double spaceAboveButton() const;
    // Spends the rings on a pack once the statistics are up to date; none when they no
    // longer reach the price or there is no album to draw from.
    static std::optional<Pack> trade(Player& player, AlbumStats& stats);

    Player& player_;
    std::shared_ptr<display::TextureAtlas> atlas_;
    std::shared_ptr<RoundButton> actionButton_;
    std::shared_ptr<SalesArea> salesArea_;
    std::shared_ptr<ReviewArea> reviewArea_;
    display::Juggler juggler_;
    display::ListenerGroup areaListeners_;
    platform::Lifetime lifetime_;
};

} // namespace game

/*
 * Runs the sale of an image pack as a cycle of states: the action button's name is the state, and
 * the page's touchable flag is the lock that keeps a second tap out. A tap leads through
 * requestTrade and initiateTrade to a refresh that answers later; its success runs trade and then
 * showPackContents, which starts the rip and the dealing of the cards. Removing the areas waits
 * for animations under way, and only then may restart bring in a new pack. Callbacks that can
 * arrive after the page has gone are tied to lifetime_, which dispose ends.
 */
#include "game/shop/TradePage.h"

#include "game/base/Helpers.h"
#include "game/data/Album.h"
#include "game/data/AlbumStats.h"
#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/data/Player.h"
#include "game/kit/RoundButton.h"
#include "game/modals/ConfirmDialog.h"
#include "game/modals/Dialog.h"
#include "game/modals/ModalHost.h"
#include "game/shop/ImageCard.h"
#include "game/shop/ReviewArea.h"
#include "game/shop/SalesArea.h"
#include "platform/display/textures/TextureAtlas.h"
#include "platform/services/AppRatingService.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
constexpr bool kInDrawingOrder = false;
} // namespace

TradePage::TradePage(double width, double height, Player& player, std::shared_ptr<display::TextureAtlas> atlas)
    : PageSwitcherPage(width, height), player_(player), atlas_(std::move(atlas))
{
    actionButton_ = addChild(std::make_shared<RoundButton>(""));
    actionButton_->setY(height - RoundButton::HEIGHT);
    actionButton_->addEventListener(display::Event::TRIGGERED, [this](display::Event&) { onActionTriggered(); });
    setActionType(ACTION_TYPE_TRADE);
}

const std::string& TradePage::actionType() const
{
    return actionButton_->name();
}

void TradePage::setActionType(const char* type)
{
    // Compared as string_view because the types are plain char pointers, where == would compare
    // addresses instead of text.
    const bool processing = std::string_view(type) == ACTION_TYPE_PROCESSING;
    const char* textID = processing                                        ? "processing..."
                         : std::string_view(type) == ACTION_TYPE_CONTINUE ? "continue"
                                                                           : "getImagePack";
    actionButton_->setName(type);
    actionButton_->setText(Config::getText(textID));
    actionButton_->setTextColor(processing ? PROCESSING_COLOR : Config::LINK_COLOR);
    // Comes after setText so that the width read here belongs to the new label: 200 wide on a page
    // of 540 gives x 170.
    actionButton_->setX(std::round((pageWidth() - actionButton_->width()) / 2));
}

double TradePage::spaceAboveButton() const
{
    return actionButton_->y();
}

void TradePage::fadeIn(std::function<void()> onComplete)
{
    salesArea_ = std::make_shared<SalesArea>(pageWidth(), spaceAboveButton() - SALES_AREA_GAP,
                                             Config::NUM_IMAGES_PER_PACK, player_);
    // Index 0 puts the pack behind the action button.
    addChildAt(salesArea_, 0);
    setActionType(ACTION_TYPE_TRADE);
    salesArea_->dropPack(lifetime_.guard([onComplete] {
        if (onComplete)
            onComplete();
    }));
}

void TradePage::fadeOut(std::function<void()> onComplete)
{
    removeMainArea(std::move(onComplete));
}

void TradePage::advanceTime(double passedSeconds)
{
    // Goes before the areas, so a rip started by the delayed call already gets this step's time.
    juggler_.advanceTime(passedSeconds);
    // Held: an area may be let go by what its own clock completes.
    if (std::shared_ptr<SalesArea> sales = salesArea_)
        sales->advanceTime(passedSeconds);
    if (std::shared_ptr<ReviewArea> review = reviewArea_)
        review->advanceTime(passedSeconds);
}

void TradePage::onActionTriggered()
{
    if (!touchable())
        return;
    Assets::playSound("click");
    // A reference to the button's own name, which requestTrade can change: do not read it after a
    // branch has run.
    const std::string& type = actionType();
    if (type == ACTION_TYPE_TRADE)
        requestTrade();
    else if (type == ACTION_TYPE_CONTINUE) {
        if (player_.numMissingStandardImages() > 0)
            restart();
        else
            dispatchEventWith(CANCEL, display::Bubbles::Yes);
    }
}

void TradePage::requestTrade()
{
    AlbumStats* stats = player_.albumStats();
    if (!stats || !salesArea_)
        return;
    // A first check on the figures at hand, which spares a refresh; trade checks again afterwards.
    // With a price of 100, 100 rings go on and 99 only swell the price.
    if (stats->numRings() < stats->nextImagePackPrice())
        return salesArea_->emphasizePrice();
    initiateTrade();
}

// Entered from a tap and again from the retry dialog, so it sets the label and the lock itself.
void TradePage::initiateTrade()
{
    AlbumStats* stats = player_.albumStats();
    if (!stats)
        return;
    setActionType(ACTION_TYPE_PROCESSING);
    setTouchable(false);
    // The statistics drop their completions when they go; the trade itself must not
    // depend on the page, which the album panel may close meanwhile.
    stats->refresh(
        [this, alive = lifetime_.watch(), &player = player_, stats] {
            std::optional<Pack> pack = trade(player, *stats);
            // Members may be used through this only after this check; the trade above works on the
            // captured player and statistics alone.
            if (alive.expired())
                return;
            if (pack)
                showPackContents(*pack);
            else
                onTradeRefused();
        },
        [this, alive = lifetime_.watch()](const std::string& message) {
            Helpers::logInfo("Could not refresh remote album stats: " + message);
            if (!alive.expired())
                showRetryDialog();
        });
}

std::optional<TradePage::Pack> TradePage::trade(Player& player, AlbumStats& stats)
{
    // Read once, after the refresh, so the amount checked is also the amount spent and logged.
    const int price = stats.nextImagePackPrice();
    Album* album = player.albumStore();
    // Rings spent on another device may have come to light in the refresh.
    if (!album || stats.numRings() < price)
        return std::nullopt;
    Helpers::logEvent("ImagePackTraded", nlohmann::json{{"price", price}});
    if (platform::AppRatingService* rating = platform::AppRatingService::shared())
        rating->logSignificantEvent();
    Pack pack;
    pack.drawn = album->getRandomImageIndices(Config::NUM_IMAGES_PER_PACK, album->standardImageRange(), kInDrawingOrder);
    // drawn is the whole pack, fresh the part that acquireImages reports back; the difference
    // decides which cards are marked as new.
    pack.fresh = stats.acquireImages(price, pack.drawn);
    player.saveEventually();
    return pack;
}

// Undoes what initiateTrade set, then gives the same sign as a tap with too few rings.
void TradePage::onTradeRefused()
{
    setActionType(ACTION_TYPE_TRADE);
    setTouchable(true);
    if (salesArea_)
        salesArea_->emphasizePrice();
}

void TradePage::showRetryDialog()
{
    auto dialog = std::make_shared<ConfirmDialog>(Config::getText("unableToConnectToServer"),
                                                  std::vector<std::string>{Dialog::BUTTON_CANCEL, Dialog::BUTTON_RETRY});
    // The dialog belongs to the modal host and may outlast the page, hence the guard. Until it
    // closes the page stays locked in the processing state; any answer other than Retry counts as
    // Cancel.
    dialog->addEventListener(Modal::CLOSED, lifetime_.guard([this](display::Event& e) {
        if (e.data().toString() == Dialog::BUTTON_RETRY)
            return initiateTrade();
        setActionType(ACTION_TYPE_TRADE);
        setTouchable(true);
    }));
    ModalHost::showModal(dialog);
}

void TradePage::showPackContents(const Pack& pack)
{
    if (!salesArea_)
        return;
    const double space = spaceAboveButton();
    reviewArea_ = std::make_shared<ReviewArea>(pageWidth(), space);
    reviewArea_->setPosition(pageWidth() / 2, space / 2);
    // Taking over the pack's index moves the pack one place up, so the cards lie behind it until
    // the paper is ripped.
    addChildAt(reviewArea_, childIndex(salesArea_.get()));

    Album* album = player_.albumStore();
    for (int index : pack.drawn) {
        std::shared_ptr<display::Texture> thumbnail = album ? album->getThumbnail(atlas_.get(), index) : nullptr;
        // With 7, 12 and 30 drawn and only 12 in fresh, just card 12 is marked as new.
        const bool isNew = std::find(pack.fresh.begin(), pack.fresh.end(), index) != pack.fresh.end();
        reviewArea_->addCard(std::make_shared<ImageCard>(index, std::move(thumbnail), isNew), salesArea_->packY(),
                             salesArea_->packScale());
    }

    juggler_.delayedCall(RIP_DELAY, [this] {
        // A fade-out may have removed the areas between the scheduling and this call.
        if (!salesArea_ || !reviewArea_)
            return;
        // A fade-out that waited for the rip may have put a fresh area in its place.
        const double ripTime = salesArea_->ripPaper([this, ripped = salesArea_.get()] {
            // The captured pointer is only compared, never dereferenced, as its area may be gone
            // by now.
            if (salesArea_.get() == ripped)
                removeSalesArea();
        });
        reviewArea_->organizeCards(
            [this] {
                // Releases the lock taken in initiateTrade, which has held through the refresh,
                // the rip and the dealing.
                setTouchable(true);
                setActionType(ACTION_TYPE_CONTINUE);
            },
            ripTime * ORGANIZE_DELAY_SHARE);
    });
}

// The new pack is built only when the old areas are gone, and the page stays locked until it has
// dropped in.
void TradePage::restart()
{
    setTouchable(false);
    fadeOut([this] { fadeIn([this] { setTouchable(true); }); });
}

void TradePage::removeMainArea(std::function<void()> onComplete)
{
    struct Count {
        int pending = 0;
        std::function<void()> onComplete;
    };
    auto count = std::make_shared<Count>(Count{0, std::move(onComplete)});
    auto done = [this, count] {
        // Each area reports once. With both on show pending goes from 2 to 1 and nothing happens;
        // the second report brings it to 0 and removes both together.
        if (--count->pending > 0)
            return;
        // The caller's completion must come last: in a restart it fills salesArea_ anew, and a
        // removal after that would take the new pack away.
        areaListeners_.clear();
        removeSalesArea();
        removeReviewArea();
        if (count->onComplete)
            count->onComplete();
    };
    // Counted in full before any animation starts, since one that completes at once would
    // otherwise reach 0 while the other area is still busy.
    count->pending = (salesArea_ ? 1 : 0) + (reviewArea_ ? 1 : 0);
    if (count->pending == 0) {
        if (count->onComplete)
            count->onComplete();
        return;
    }
    if (salesArea_) {
        // A running rip is left to finish, and its end stands in for taking the pack away.
        if (salesArea_->isRipping())
            areaListeners_ += salesArea_->addEventListener(SalesArea::RIP_COMPLETE, [done](display::Event&) { done(); });
        else
            salesArea_->takePack(done);
    }
    if (reviewArea_) {
        // Cards still being dealt are wiped once they lie in place, cards already being wiped are
        // only waited for, and resting cards are wiped now. In each case done runs after the wipe.
        if (reviewArea_->isOrganizing())
            areaListeners_ += reviewArea_->addEventListener(ReviewArea::ORGANIZE_COMPLETE, [this, done](display::Event&) {
                reviewArea_->wipe(done);
            });
        else if (reviewArea_->isWiping())
            areaListeners_ += reviewArea_->addEventListener(ReviewArea::WIPE_COMPLETE, [done](display::Event&) { done(); });
        else
            reviewArea_->wipe(done);
    }
}

void TradePage::removeSalesArea()
{
    // Empties the member before the removal, so code run by the disposal finds no area and a
    // second call does nothing.
    if (std::shared_ptr<SalesArea> sales = std::exchange(salesArea_, nullptr))
        sales->removeFromParent(display::Dispose::Yes);
}

void TradePage::removeReviewArea()
{
    if (std::shared_ptr<ReviewArea> review = std::exchange(reviewArea_, nullptr))
        review->removeFromParent(display::Dispose::Yes);
}

void TradePage::dispose()
{
    // Ended first, so that a late refresh or dialog answer no longer reaches the page. The purge
    // then drops a rip still scheduled, whose callback holds a bare this.
    lifetime_.end();
    areaListeners_.clear();
    juggler_.purge();
    salesArea_.reset();
    reviewArea_.reset();
    PageSwitcherPage::dispose();
}

} // namespace game

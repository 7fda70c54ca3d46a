/*
 * Runs the album screen through its states: a spinner while thumbnails load, then the grid, with
 * either the viewer or the shop open on top of it. onFadedIn starts the load and onAtlasLoaded
 * swaps the spinner for the grid, whose events then lead to openImage and openShop. Both openers
 * test grid_, viewer_ and shop_, so the viewer and the shop are not open together. Purchases come
 * back as player events that refresh the title row and the grid, and completeAlbum grants the
 * bonus images.
 */
#include "game/panels/album/AlbumPanel.h"

#include "game/base/Helpers.h"
#include "game/panels/album/ImageGrid.h"
#include "game/panels/album/ImageViewer.h"
#include "game/panels/album/TitleRow.h"
#include "game/data/Album.h"
#include "game/data/AlbumStats.h"
#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/data/Player.h"
#include "game/kit/ProgressIndicator.h"
#include "game/menu/Menu.h"
#include "game/modals/ConfirmDialog.h"
#include "game/modals/Dialog.h"
#include "game/modals/ModalHost.h"
#include "game/modals/TriumphDialog.h"
#include "game/panels/album/AlbumShop.h"
#include "platform/display/anim/Tween.h"
#include "platform/display/framework/Framework.h"
#include "platform/display/scene/Stage.h"
#include "platform/display/scene/Quad.h"
#include "platform/display/textures/TextureAtlas.h"

#include <cmath>

namespace game {

namespace {
void setMultitouch(bool enabled)
{
    if (display::Framework* framework = display::Framework::current())
        framework->touchProcessor().setMultitouchEnabled(enabled);
}

// Falls back to the menu's own width while the menu is not on a stage; without a menu the width is
// 0.
double stageWidthOf(const Menu* menu)
{
    if (!menu)
        return 0;
    return menu->stage() ? menu->stage()->stageWidth() : menu->menuWidth();
}
} // namespace

double AlbumPanel::widthFor(double stageWidth)
{
    // A stage of 1000 gives 800. A stage of 400 would give 320, which is below 375, so the panel
    // takes all 400.
    double width = std::floor(WIDTH_RATIO * stageWidth);
    return width < MIN_WIDTH ? stageWidth : width;
}

double AlbumPanel::heightFor(double safeAreaHeight, double logoHeight)
{
    double height = std::min(safeAreaHeight, MAX_HEIGHT);
    // With a logo of 100, a safe area of 1000 keeps the capped 745, since 845 still fits; a safe
    // area of 800 does not hold 845, so the panel takes the full 800.
    return height + logoHeight > safeAreaHeight ? safeAreaHeight : height;
}

// Looks up the current menu once, so the width given to the base class and the layout come from
// the same menu.
AlbumPanel::AlbumPanel(Player* player) : AlbumPanel(player, Menu::current()) {}

AlbumPanel::AlbumPanel(Player* player, const Menu* menu) : Panel(player, widthFor(stageWidthOf(menu)))
{
    setSpacing(0);
    // Must come before the listeners can fire: updateTitleRow dereferences titleRow_, which is
    // made here.
    layOut(menu);

    addEventListener(display::Event::ADDED_TO_STAGE, [this](display::Event&) {
        setMultitouch(true);
        updateTitleRow();
    });
    addEventListener(display::Event::REMOVED_FROM_STAGE, [](display::Event&) { setMultitouch(false); });
    addEventListener(ImageGrid::IMAGE_SELECTED, [this](display::Event& e) { openImage(e.data().toInt()); });
    addEventListener(ImageGrid::SHOP_BUTTON_TRIGGERED, [this](display::Event&) { openShop(); });
    addEventListener(ImageViewer::CLOSE, [this](display::Event& e) {
        e.stopPropagation();
        closeViewer();
    });

    // These listeners capture the panel but hang on the player, which lives longer, so they are
    // collected in a group that dispose clears.
    if (player) {
        playerListeners_ += player->addEventListener(AlbumStats::CHANGED_NUM_RINGS, [this](display::Event& e) {
            // A count still running is dropped first, so that two tweens never write numRings at
            // the same time.
            juggler_.removeTweens(titleRow_.get());
            juggler_.tween(titleRow_, RINGS_TWEEN_TIME)
                ->animate({titleRow_, &TitleRow::numRings, &TitleRow::setNumRings}, e.data().toNumber());
        });
        playerListeners_ += player->addEventListener(AlbumStats::CHANGED_NUM_IMAGES, [this](display::Event&) {
            // This also ends a running ring count and shows the final balance at once, because
            // updateTitleRow removes the title row's tweens.
            updateTitleRow();
            if (grid_)
                grid_->refreshGrid();
        });
    }
}

AlbumPanel::~AlbumPanel() = default;

void AlbumPanel::layOut(const Menu* menu)
{
    const double stageWidth = stageWidthOf(menu);
    safeAreaWidth_ = menu ? menu->menuWidth() : 0;
    safeAreaHeight_ = menu ? menu->menuHeight() : 0;
    height_ = heightFor(safeAreaHeight_, menu ? menu->logoHeight() : 0);
    // The new width is handed over before any row is made, because the rows below are sized by
    // panelWidth().
    clearRows(widthFor(stageWidth));
    setCurrentY(0);

    titleRow_ = std::make_shared<TitleRow>(panelWidth());
    addRow(titleRow_);
    contentTop_ = currentY();
    // The content gets what the title row, the back button and the two ROW_SPACE gaps added below
    // leave over; a change to those rows has to be matched here.
    contentHeight_ = height_ - contentTop_ - BACK_BUTTON_HEIGHT - 2 * ROW_SPACE;
    if (grid_) {
        grid_->setSize(panelWidth(), contentHeight_);
        addRow(grid_);
    } else {
        progressIndicator_ =
            std::make_shared<ProgressIndicator>(panelWidth(), contentHeight_, Config::getText("loadingPreview"));
        addRow(progressIndicator_);
    }
    addVerticalSpace(ROW_SPACE);
    addBackButton([this] { onBack(); });
    addVerticalSpace(ROW_SPACE);

    // By now currentY() has passed the last row, so the mask covers all rows. At full stage width
    // the null removes a mask left from a narrower layout.
    setMask(panelWidth() < stageWidth ? std::make_shared<display::Quad>(panelWidth(), currentY()) : nullptr);
}

void AlbumPanel::onMenuResized(const Menu& menu)
{
    // Compares every size the layout is derived from, so a resize that changes none of them leaves
    // tweens, viewer and shop alone.
    if (widthFor(stageWidthOf(&menu)) == panelWidth() && menu.menuWidth() == safeAreaWidth_ &&
        menu.menuHeight() == safeAreaHeight_ && heightFor(menu.menuHeight(), menu.logoHeight()) == height_)
        return;
    // What moves ends where it was going, so nothing is left half-way at the old size.
    const std::vector<std::shared_ptr<display::DisplayObject>> moving = children();
    // Walks a copy of the child list, because a tween that ends can run a callback that removes a
    // child, as the one in closeShop does.
    for (const auto& child : moving)
        juggler_.completeTweens(child.get());

    // The viewer shows the same image at the new size, without a zoom; the shop
    // closes at once (a trade on its way still completes).
    const int shownImage = viewer_ && !viewerClosing_ ? viewer_->currentImageIndex() : -1;
    // A viewer on its way out is dropped without being shown again. viewerClosing_ is cleared here
    // because the pending callback of closeViewer will no longer find its viewer and returns
    // early.
    if (viewer_) {
        removeChild(viewer_, display::Dispose::Yes);
        viewer_.reset();
        viewerClosing_ = false;
    }
    // Remembered because closing at once skips the callback of closeShop, which normally checks
    // whether the album is complete; the check is made up for at the end.
    const bool shopClosed = shop_ != nullptr;
    // Undoes whatever openShop and slide did to the grid: hidden, moved to -150, transparent, and
    // the panel closed to touches.
    if (shop_) {
        removeChild(shop_, display::Dispose::Yes);
        shop_.reset();
        grid_->setVisible(true);
        grid_->setX(0);
        grid_->setAlpha(1);
        setTouchable(true);
    }
    // Taken out before layOut clears the rows, since layOut adds this same grid again.
    if (grid_)
        grid_->removeFromParent();
    layOut(&menu);
    // layOut has made a fresh title row, which has no numbers yet.
    updateTitleRow();
    if (shownImage >= 0)
        showViewer(shownImage);
    if (shopClosed && player()->numMissingStandardImages() == 0)
        completeAlbum();
}

void AlbumPanel::dispose()
{
    // Ends the guarded callbacks first, then drops the listeners and tweens that capture the
    // panel, all before the base class takes the children apart.
    lifetime_.end();
    playerListeners_.clear();
    juggler_.purge();
    atlas_.reset();
    Panel::dispose();
}

void AlbumPanel::updateTitleRow()
{
    AlbumStats* stats = albumStats();
    Album* store = player() ? player()->albumStore() : nullptr;
    if (!stats || !store)
        return;
    int owned = stats->numOwnedImages();
    int standard = store->standardImageRange().length();
    // A ring tween left running would overwrite the balance set below.
    juggler_.removeTweens(titleRow_.get());
    titleRow_->setNumOwnedImages(owned);
    titleRow_->setNumRings(stats->numRings());
    // Bonus images count towards the total only once the player owns more than the standard
    // number. With 50 standard images of 60, owning 50 shows 50 available and owning 51 shows 60.
    titleRow_->setNumAvailableImages(owned > standard ? store->totalNumImages() : standard);
}

// Also the way back in after Retry, so the store is checked again and a second failure shows the
// dialog again.
void AlbumPanel::onFadedIn()
{
    Album* store = player() ? player()->albumStore() : nullptr;
    if (!store || !store->isInitialized()) {
        onAtlasFailed("The album is not available.");
        return;
    }
    // The guards drop answers that arrive after dispose; the closed_ tests in the handlers cover
    // the time between leaving the panel and its disposal.
    store->loadThumbAtlas(
        lifetime_.guard([this](std::shared_ptr<display::TextureAtlas> atlas) { onAtlasLoaded(std::move(atlas)); }),
        lifetime_.guard([this](const std::string& message) { onAtlasFailed(message); }), Assets::defaultScale());
    player()->refreshEventually();
}

void AlbumPanel::onAtlasLoaded(std::shared_ptr<display::TextureAtlas> atlas)
{
    // A second load (Retry while one was on its way) finds the grid made.
    if (closed_ || !progressIndicator_)
        return;
    atlas_ = std::move(atlas);
    grid_ = std::make_shared<ImageGrid>(panelWidth(), contentHeight_, *player(), atlas_);
    grid_->setY(contentTop_);
    // Takes the spinner's place in the drawing order. The grid does not pass through addRow here,
    // which is why its y is set by hand.
    addChildAt(grid_, childIndex(progressIndicator_.get()));
    removeChild(progressIndicator_, display::Dispose::Yes);
    progressIndicator_.reset();

    AlbumStats& stats = *albumStats();
    Album& store = *player()->albumStore();
    int owned = stats.numOwnedImages();
    // Catches players who have the standard images but not yet the whole bonus. With 50 standard
    // images of 60, owning 50 to 59 leads to the grant, owning 60 does not.
    if (owned >= store.standardImageRange().length() && owned < store.totalNumImages()) {
        Helpers::logInfo("Bonus levels missing - adding them now.");
        completeAlbum();
    }
}

void AlbumPanel::onAtlasFailed(const std::string& message)
{
    if (closed_)
        return;
    Helpers::logInfo(message);
    auto dialog = std::make_shared<ConfirmDialog>(Config::getText("albumDownloadError"),
                                                  std::vector<std::string>{Dialog::BUTTON_CANCEL, Dialog::BUTTON_RETRY});
    dialog->addEventListener(Modal::CLOSED, lifetime_.guard([this](display::Event& e) {
        // Any result other than Retry counts as leaving, and closed_ is set before the event goes
        // out so that a late atlas is ignored.
        if (e.data().toString() == Dialog::BUTTON_RETRY) {
            onFadedIn();
        } else {
            closed_ = true;
            dispatchEventWith(Menu::NAVIGATE_BACK, display::Bubbles::Yes);
        }
    }));
    ModalHost::showModal(dialog);
}

void AlbumPanel::onBack()
{
    if (viewer_) {
        // While the viewer is already zooming back this does nothing, so a second press neither
        // restarts the zoom nor leaves the panel.
        closeViewer();
    } else if (shop_) {
        closeShop();
    } else {
        closed_ = true;
        dispatchEventWith(Menu::NAVIGATE_BACK, display::Bubbles::Yes);
    }
}

void AlbumPanel::advanceTime(double passedSeconds)
{
    // Runs first, so a callback that ends here may clear viewer_ before it is tested below.
    juggler_.advanceTime(passedSeconds);
    if (shop_) {
        // The local copy keeps the shop alive if one of its own callbacks resets shop_ during the
        // call; the viewer below is held in the same way. The grid gets no time while the shop is
        // open.
        std::shared_ptr<AlbumShop> shop = shop_;
        shop->advanceTime(passedSeconds);
        return;
    }
    if (viewer_) {
        std::shared_ptr<ImageViewer> viewer = viewer_;
        viewer->advanceTime(passedSeconds);
    }
    if (grid_)
        grid_->advanceTime(passedSeconds);
}

void AlbumPanel::openImage(int imageIndex)
{
    if (shop_ || viewer_ || !grid_)
        return;
    showViewer(imageIndex);
    // The bounds are in the grid's coordinates, hence the grid is passed along as their space.
    viewer_->zoomInFromBounds(grid_->getThumbBounds(imageIndex), *grid_, ZOOM_TIME);
}

// Uses the sizes stored by layOut, so after a resize it may only be called once layOut has run.
void AlbumPanel::showViewer(int imageIndex)
{
    viewer_ = std::make_shared<ImageViewer>(
        ImageViewer::Layout{panelWidth(), contentTop_, contentHeight_, safeAreaWidth_, safeAreaHeight_}, *player(),
        atlas_);
    addChild(viewer_);
    viewer_->initForImage(imageIndex);
}

void AlbumPanel::closeViewer()
{
    if (!viewer_ || !grid_ || viewerClosing_)
        return;
    viewerClosing_ = true;
    int imageIndex = viewer_->currentImageIndex();
    // The player may have moved on to another image in the viewer. The grid scrolls to it first,
    // because getThumbBounds depends on the scroll position.
    grid_->moveToImage(imageIndex);
    display::Rectangle cell = grid_->getThumbBounds(imageIndex);
    // A weak pointer lets the callback tell this viewer from one made later without keeping it
    // alive.
    std::weak_ptr<ImageViewer> closing = viewer_;
    viewer_->zoomOutToBounds(cell, *grid_, ZOOM_TIME, [this, closing] {
        // The zoom ends on the viewer's own clock: it goes once that clock has finished,
        // unless a resize took it off meanwhile.
        juggler_.delayedCall(0, [this, closing] {
            if (viewer_ == nullptr || viewer_ != closing.lock())
                return;
            removeChild(viewer_, display::Dispose::Yes);
            viewer_.reset();
            viewerClosing_ = false;
        });
    });
}

void AlbumPanel::slide(double gridX, double gridAlpha, const std::shared_ptr<AlbumShop>& shop, double shopX,
                       double shopAlpha, std::function<void()> onComplete)
{
    setTouchable(false);
    // Drops an unfinished slide along with its callback; otherwise the end of an opening slide
    // could hide the grid after the shop has started to close.
    juggler_.removeTweens(grid_.get());
    juggler_.removeTweens(shop.get());
    juggler_.tween(grid_, SHOP_SCREEN_FADE_TIME, SHOP_SCREEN_FADE_TRANSITION)
        ->animate(display::DisplayProperty::X, gridX)
        .fadeTo(gridAlpha);
    // Both tweens start together and last equally long, so the shop's end alone stands for the end
    // of both.
    juggler_.tween(shop, SHOP_SCREEN_FADE_TIME, SHOP_SCREEN_FADE_TRANSITION)
        ->animate(display::DisplayProperty::X, shopX)
        .fadeTo(shopAlpha)
        .onComplete([this, onComplete = std::move(onComplete)] {
            setTouchable(true);
            onComplete();
        });
}

void AlbumPanel::openShop()
{
    if (shop_ || viewer_ || !grid_)
        return;
    const AlbumShop::Factory& factory = AlbumShop::factory();
    // An empty std::function tests false, and the panel then stays on the grid.
    if (!factory) {
        Helpers::logInfo("The shop is not available yet: " + std::string(ImageGrid::SHOP_BUTTON_TRIGGERED));
        return;
    }
    Assets::playSound("click");
    shop_ = factory(panelWidth(), contentHeight_, *player(), atlas_);
    // The shop starts 150 to the right and transparent while the grid leaves to -150, so both move
    // left by the same distance.
    shop_->setPosition(SHOP_SCREEN_FADE_DISTANCE, contentTop_);
    shop_->setAlpha(0);
    // Directly above the grid, but still below children added later, such as the back button.
    addChildAt(shop_, childIndex(grid_.get()) + 1);
    shop_->addEventListener(AlbumShop::CANCEL, [this](display::Event&) { closeShop(); });
    slide(-SHOP_SCREEN_FADE_DISTANCE, 0, shop_, 0, 1, [this] { grid_->setVisible(false); });
}

void AlbumPanel::closeShop()
{
    if (!shop_)
        return;
    Assets::playSound("click");
    // Empties shop_ at once, so a second close returns early and the grid gets its time again. The
    // callback's copy keeps the shop alive until the slide has ended.
    std::shared_ptr<AlbumShop> leaving = std::move(shop_);
    grid_->setVisible(true);
    grid_->setPosition(-SHOP_SCREEN_FADE_DISTANCE, contentTop_);
    grid_->setAlpha(0);
    slide(0, 1, leaving, SHOP_SCREEN_FADE_DISTANCE, 0, [this, leaving] {
        removeChild(leaving, display::Dispose::Yes);
        if (player()->numMissingStandardImages() == 0)
            completeAlbum();
    });
}

// Needs the player, the statistics and the store, which it dereferences unchecked; its callers run
// once the grid has been made.
void AlbumPanel::completeAlbum()
{
    AlbumStats& stats = *albumStats();
    Album& store = *player()->albumStore();
    Helpers::logEvent("AlbumCompleted", nlohmann::json{{"albumName", store.name()}, {"numPurchases", stats.numPurchases()}});
    const IndexRange& bonus = store.bonusImageRange();
    ModalHost::showModal(std::make_shared<TriumphDialog>(Config::getText("modeBonus"), bonus.length()));
    stats.acquireImages(0, bonus.toArray());
    stats.saveEventually();
}

} // namespace game

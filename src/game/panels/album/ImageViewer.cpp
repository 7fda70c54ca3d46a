/*
 * Pages through the player's owned images, with an information box below the picture, and zooms
 * the current page in from a rectangle and out to one. Paging, by finger or key, goes through the
 * list, and the box follows when a scroll has completed. Sheets report their gestures by events
 * caught here, which switch paging off and on and end in either CLOSE or a spring back. CLOSE is
 * only a request: zoomOutToBounds has to be called for the way out. Tweens started here and in the
 * pages share clock_, which dispose empties.
 */
#include "game/panels/album/ImageViewer.h"

#include "game/panels/album/ImageInfoBox.h"
#include "game/panels/album/ImageItemRenderer.h"
#include "game/data/AlbumStats.h"
#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/data/Player.h"
#include "game/kit/DirectionalButton.h"
#include "game/kit/MilkGlass.h"
#include "game/panels/album/TouchSheet.h"
#include "platform/display/anim/Tween.h"
#include "platform/display/input/KeyboardEvent.h"
#include "platform/display/scene/Stage.h"
#include "platform/display/textures/TextureAtlas.h"
#include "platform/ui/PagedList.h"

#include <algorithm>

namespace game {

ImageViewer::ImageViewer(const Layout& layout, Player& player, std::shared_ptr<display::TextureAtlas> atlas)
    : layout_(layout), player_(player), atlas_(std::move(atlas)),
      pictureHeight_(layout.width / pictureRatio(layout.safeAreaWidth, layout.safeAreaHeight))
{
    background_ = addChild(std::make_shared<MilkGlass>(layout.width, layout.titleHeight + layout.contentHeight));

    backButton_ = addChild(std::make_shared<DirectionalButton>(Config::getText("album")));
    backButton_->setPosition(BUTTON_X, (layout.titleHeight - backButton_->height()) / 2 + BUTTON_DROP);
    backButton_->addEventListener(display::Event::TRIGGERED, [this](display::Event& e) {
        // Listeners further up get CLOSE in place of the button's own event.
        e.stopPropagation();
        dispatchEventWith(CLOSE, display::Bubbles::Yes);
    });

    // The list makes its pages through this function, so each gets the same size, player, atlas
    // and clock.
    list_ = addChild(std::make_shared<ui::PagedList>(layout.width, pictureHeight_, [this] {
        return std::make_shared<ImageItemRenderer>(layout_.width, pictureHeight_, player_, atlas_, clock_);
    }));
    list_->setY(layout.titleHeight);
    std::vector<int> owned = player.albumStats()->getOwnedImageIndices();
    // Page order is ascending image index, whatever order the statistics return; page and image
    // index are therefore different numbers.
    std::sort(owned.begin(), owned.end());
    std::vector<display::EventData> items(owned.begin(), owned.end());
    list_->setItems(std::move(items));
    // Waiting for the scroll to complete spares the box from filling itself, and requesting a
    // portrait, for pages that are only passed.
    list_->addEventListener(ui::Scroller::SCROLL_COMPLETE, [this](display::Event&) {
        if (currentImageIndex() >= 0)
            infoBox_->showImage(currentImageIndex());
    });

    infoBox_ = addChild(std::make_shared<ImageInfoBox>(
        player, layout.width, layout.contentHeight - pictureHeight_ + INFO_BOX_EXTRA));
    infoBox_->setY(layout.titleHeight + pictureHeight_);

    // While fingers hold the sheet the list must not page as well. onKey checks the same switch,
    // so the arrow keys rest too.
    addEventListener(TouchSheet::INTERACTION_START, [this](display::Event&) { list_->setPagingEnabled(false); });
    addEventListener(TouchSheet::INTERACTION_END, [this](display::Event& e) {
        list_->setPagingEnabled(true);
        if (auto* sheet = dynamic_cast<TouchSheet*>(e.target()))
            onInteractionEnd(*sheet);
    });
    addEventListener(display::Event::ADDED_TO_STAGE, [this](display::Event&) {
        // Key events are taken from the stage, so the listener lives only while the viewer is on
        // one; resetting the handle removes it.
        keyListener_ = stage()->addEventListener(display::Event::KEY_DOWN, [this](display::Event& e) {
            onKey(static_cast<display::KeyboardEvent&>(e));
        });
    });
    addEventListener(display::Event::REMOVED_FROM_STAGE, [this](display::Event&) { keyListener_.reset(); });
}

ImageViewer::~ImageViewer() = default;

// Aims at a picture as wide as the safe area and half as high: 400 by 600 gives 400 / 300 = 1.33,
// kept within the Config limits. A height of zero or less takes the widest ratio instead of
// dividing by it.
double ImageViewer::pictureRatio(double safeAreaWidth, double safeAreaHeight)
{
    double ratio = safeAreaHeight > 0 ? safeAreaWidth / (safeAreaHeight / 2) : Config::MAX_IMAGE_RATIO;
    return std::clamp(ratio, Config::MIN_IMAGE_RATIO, Config::MAX_IMAGE_RATIO);
}

// Fills the box directly, without waiting for a scroll to complete. With images 2, 5 and 9 owned,
// image 5 opens page 1; an index that is not in the list opens page 0.
void ImageViewer::initForImage(int imageIndex)
{
    infoBox_->showImage(imageIndex);
    const auto& items = list_->items();
    auto found = std::find_if(items.begin(), items.end(),
                              [imageIndex](const display::EventData& item) { return item.toInt() == imageIndex; });
    list_->setCurrentPage(found == items.end() ? 0 : int(found - items.begin()));
}

int ImageViewer::currentPage() const
{
    return list_->currentPage();
}

// Gives -1 when the current page has no item, as with an empty list.
int ImageViewer::currentImageIndex() const
{
    int page = currentPage();
    return page < list_->numItems() ? list_->items()[std::size_t(page)].toInt() : -1;
}

ImageItemRenderer* ImageViewer::currentRenderer() const
{
    return dynamic_cast<ImageItemRenderer*>(list_->rendererFor(currentPage()));
}

// Leaves the list out, so the picture stays visible on its flight while everything around it
// fades. The zooms animate this through the getter and setter pair.
void ImageViewer::setGuiAlpha(double alpha)
{
    guiAlpha_ = alpha;
    background_->setAlpha(alpha);
    backButton_->setAlpha(alpha);
    infoBox_->setAlpha(alpha);
}

void ImageViewer::zoomInFromBounds(const display::Rectangle& bounds, const display::DisplayObject& space,
                                   double duration, std::function<void()> onComplete)
{
    // Brings the list up to date first, so that the current page exists and its thumbnail is
    // placed before currentRenderer and the zoom need them.
    list_->validate();
    Assets::playSound("quick-swish");
    setGuiAlpha(0);
    clock_.tween(this, duration)->animate({this, &ImageViewer::guiAlpha, &ImageViewer::setGuiAlpha}, 1);
    // The callback goes to the page's flight; without a page there is nothing to wait for, so it
    // runs at once and the caller's sequence still goes on.
    if (ImageItemRenderer* page = currentRenderer())
        page->zoomFromBounds(bounds, space, duration, std::move(onComplete));
    else if (onComplete)
        onComplete();
}

void ImageViewer::zoomOutToBounds(const display::Rectangle& bounds, const display::DisplayObject& space,
                                  double duration, std::function<void()> onComplete)
{
    // On its way out it takes no more fingers, keys or wheel: a gesture's end would stop
    // the zoom (and with it the panel's wait for its end).
    closing_ = true;
    setTouchable(false);
    Assets::playSound("quick-swish");
    clock_.tween(this, duration)->animate({this, &ImageViewer::guiAlpha, &ImageViewer::setGuiAlpha}, 0);
    if (ImageItemRenderer* page = currentRenderer())
        page->zoomIntoBounds(bounds, space, duration, std::move(onComplete));
    else if (onComplete)
        onComplete();
}

void ImageViewer::onInteractionEnd(TouchSheet& sheet)
{
    if (closing_)
        return;
    // Pinched small enough counts as closing. The sheet is left as the fingers left it, so the
    // zoom out can start from that pose.
    if (sheet.scale() <= CLOSE_SCALE) {
        dispatchEventWith(CLOSE, display::Bubbles::Yes);
        return;
    }
    // An earlier spring back may still be running and would pull at the same properties as the new
    // one.
    clock_.removeTweens(&sheet);
    clock_.tween(sheet.self(), SPRING_BACK_TIME, display::Transitions::EASE_OUT)
        ->moveTo(0, 0)
        .animate(display::DisplayProperty::PivotX, 0)
        .animate(display::DisplayProperty::PivotY, 0)
        .rotateTo(0)
        .scaleTo(1);
}

void ImageViewer::onKey(display::KeyboardEvent& event)
{
    // Keys other than Left and Right give step 0 and are ignored.
    int step = event.keyCode() == display::Keyboard::LEFT ? -1 : event.keyCode() == display::Keyboard::RIGHT ? 1 : 0;
    if (step == 0 || closing_ || !list_->pagingEnabled())
        return;
    // A key pressed again while the list moves pages on from where it is going.
    int from = list_->isScrolling() && keyTargetPage_ >= 0 ? keyTargetPage_ : currentPage();
    // Pressing Right twice quickly on page 3 aims at 4, then at 5 rather than at 4 again. The
    // inner max keeps the upper bound at 0 for an empty list, since clamp needs its bounds in
    // order.
    keyTargetPage_ = std::clamp(from + step, 0, std::max(0, list_->numItems() - 1));
    list_->scrollToPage(keyTargetPage_);
}

void ImageViewer::dispose()
{
    keyListener_.reset();
    // Drops the tweens that point at this viewer and its pages before the children are disposed.
    clock_.purge();
    Container::dispose();
}

} // namespace game

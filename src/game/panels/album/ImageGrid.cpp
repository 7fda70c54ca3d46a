/*
 * Draws the album as a scrolling grid of square cells and turns touches into a tap on an owned
 * image or a held preview. createGrid rebuilds the drawing from the album and the statistics, and
 * drawSection records each cell's rectangle in cells_, which hit testing, zoom bounds and
 * scrolling read afterwards. Those rectangles are in drawing_'s coordinates, so its y and the
 * scroll position have to be taken into account. onTouch sums up the distance and advanceTime the
 * duration of a press; both are -1 while nothing is counted.
 */
#include "game/panels/album/ImageGrid.h"

#include "game/base/Helpers.h"
#include "game/kit/KitHelpers.h"
#include "game/data/Album.h"
#include "game/data/AlbumStats.h"
#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/data/ImageStats.h"
#include "game/data/Player.h"
#include "game/kit/RoundButton.h"
#include "game/kit/TextFieldEx.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/scene/Image.h"
#include "platform/display/textures/TextureAtlas.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/ScrollContainer.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// The format is taken by value, so setting the alignment leaves the shared Config formats
// unchanged.
std::shared_ptr<TextFieldEx> makeText(const std::string& text, TextFormat format, display::HorizontalAlign horizontal,
                                      display::VerticalAlign vertical, double width, double height)
{
    format.horizontalAlign = horizontal;
    format.verticalAlign = vertical;
    auto field = std::make_shared<TextFieldEx>(width, height, text, format);
    field->setWordWrap(false);
    field->setTouchable(false);
    return field;
}
} // namespace

// The creation time is cut to whole seconds, for example 12,345,678 ms to 12,345,000, to match the
// purchase stamps. rowHeight_ is computed from columns_, and members are initialised in
// declaration order, so columns_ has to be declared first.
ImageGrid::ImageGrid(double width, double height, Player& player, std::shared_ptr<display::TextureAtlas> atlas)
    : width_(width), height_(height), player_(player), atlas_(std::move(atlas)),
      creationTime_(std::floor(platform::RunLoop::main().wallNowMs() / 1000) * 1000), columns_(columnsFor(width)),
      rowHeight_(width / columns_)
{
    // A snapshot of what was owned at the start; drawSection reads it to badge only newer images,
    // so it must be filled before createGrid.
    int total = player_.albumStore()->totalNumImages();
    for (int i = 0; i < total; ++i)
        ownedAtCreation_.push_back(isOwned(i));

    scroller_ = addChild(std::make_shared<ui::ScrollContainer>(width, height));
    scroller_->setScrollBarFactory([] { return KitHelpers::createScrollbar(); });
    if (missingImages() > 0)
        createTradeButton();
    drawing_ = scroller_->content().addChild(std::make_shared<display::Container>());
    // The cells start below the trade button, or at 0 without one. This offset enters every
    // conversion between a cell and the scroll position.
    drawing_->setY(tradeButton_ ? tradeButton_->y() + tradeButton_->height() + BUTTON_GAP : 0);
    createGrid();

    // Reads the member, because the parameter has been moved from.
    std::vector<std::shared_ptr<display::Texture>> thumbs = atlas_->textures();
    // Sized from the first thumbnail, or from a cell when the atlas has no textures.
    previewSide_ = PREVIEW_SCALE * (thumbs.empty() ? rowHeight_ : thumbs.front()->width());
    previewBox_ = addChild(std::make_shared<display::Image>(thumbs.empty() ? Assets::getTransparentTexture() : thumbs.front()));
    previewBox_->resize(previewSide_, previewSide_);
    // The pivot at the bottom centre makes the box stand above the point it is placed at, clear of
    // the finger.
    previewBox_->alignPivot(display::DisplayObject::Align::Center, display::DisplayObject::Align::End);
    previewBox_->setTouchable(false);
    previewBox_->setVisible(false);

    addEventListener(display::Event::TOUCH, [this](display::Event& e) { onTouch(static_cast<display::TouchEvent&>(e)); });
}

ImageGrid::~ImageGrid() = default;

int ImageGrid::columnsFor(double width)
{
    // The fraction is cut off, so a width of 2.9 minimum columns gives 2 unless MAX_COLUMNS is
    // lower. The lower limit of 1 keeps the division for rowHeight_ valid on very narrow grids.
    return std::clamp(int(width / MIN_COLUMN_WIDTH), 1, MAX_COLUMNS);
}

display::Rectangle ImageGrid::bounds(const display::DisplayObject* targetSpace) const
{
    // Reports the viewport alone, so neither scrolled content nor the preview box enlarges the
    // grid's bounds.
    return transformationMatrixTo(targetSpace).transformRect({0, 0, width_, height_});
}

bool ImageGrid::isOwned(int imageIndex) const
{
    // Accepts -1, the value of selectedImage_ when no cell was hit, and answers false.
    return imageIndex >= 0 && player_.albumStats()->isImageOwned(imageIndex);
}

int ImageGrid::missingImages() const
{
    // Bonus images count as missing too, so owning just the standard images does not remove the
    // trade button.
    return player_.albumStore()->totalNumImages() - player_.albumStats()->numOwnedImages();
}

void ImageGrid::createTradeButton()
{
    tradeButton_ = std::make_shared<RoundButton>(Config::getText("get"));
    auto icon = std::make_shared<display::Image>(Assets::getTexture("plus-icon"));
    icon->setColor(Config::LINK_COLOR);
    tradeButton_->setIcon(icon);
    // Placed after the icon is set, since the position depends on the button's final width.
    tradeButton_->setPosition(width_ - BUTTON_RIGHT - tradeButton_->width(), BUTTON_TOP);
    tradeButton_->addEventListener(display::Event::TRIGGERED, [this](display::Event& e) {
        // Parents get the grid's own event instead of the button's general one.
        e.stopPropagation();
        dispatchEventWith(SHOP_BUTTON_TRIGGERED, display::Bubbles::Yes);
    });
    scroller_->content().addChild(tradeButton_);
}

void ImageGrid::createGrid()
{
    drawing_->removeChildren(0, -1, display::Dispose::Yes);
    layers_ = {};
    // The order of this list is the drawing order: bands at the bottom, badges on top.
    for (auto* layer : {&layers_.bands, &layers_.thumbnails, &layers_.numbers, &layers_.texts, &layers_.badges})
        *layer = drawing_->addChild(std::make_shared<display::Container>());
    Album& album = *player_.albumStore();
    // Every cell starts out empty. Bonus images that are not drawn stay that way, so they can be
    // neither touched nor scrolled to.
    cells_.assign(std::size_t(album.totalNumImages()), std::nullopt);

    const IndexRange& standard = album.standardImageRange();
    const IndexRange& bonus = album.bonusImageRange();
    double bottom = drawSection(standard.startIndex(), standard.length(), 0);
    const double indent = rowHeight_ / 5;
    // A single owned bonus image is enough to show the whole bonus section, with numbers for those
    // not owned.
    if (player_.albumStats()->ownsImageInRange(bonus)) {
        auto label = makeText(Config::getText("bonusImages"), Config::TEXT_FORMAT_TINY_REGULAR,
                              display::HorizontalAlign::Left, display::VerticalAlign::Bottom, width_ - indent,
                              rowHeight_ - indent);
        label->setPosition(indent, bottom);
        label->setAlpha(LABEL_ALPHA);
        layers_.texts->addChild(label);
        // The label takes up one row. With cells of 100 the indent is 20, so its text box is 80
        // high and ends 20 above the first bonus cell.
        drawSection(bonus.startIndex(), bonus.length(), bottom + rowHeight_);
    } else {
        auto title = makeText(Config::getText("albumMotivation_title"), Config::TEXT_FORMAT_TINY_REGULAR,
                              display::HorizontalAlign::Right, display::VerticalAlign::Top, width_ - indent, 0);
        // The field is made with height 0 and grows with its text; the subtitle's position below
        // relies on the resulting height.
        title->setAutoSize(display::TextAutoSize::Vertical);
        title->setPosition(0, bottom + MOTIVATION_GAP);
        title->setAlpha(LABEL_ALPHA);
        auto subtitle = makeText(Config::getText("albumMotivation_subtitle"), Config::TEXT_FORMAT_TINY_LIGHT,
                                 display::HorizontalAlign::Right, display::VerticalAlign::Top, width_ - indent, 0);
        subtitle->setAutoSize(display::TextAutoSize::Vertical);
        subtitle->setPosition(0, title->y() + title->height() + SUBTITLE_GAP);
        subtitle->setAlpha(SUBTITLE_ALPHA);
        layers_.texts->addChild(title);
        layers_.texts->addChild(subtitle);
    }
    // The content's extent has changed with the new drawing, so the scroller has to measure it
    // again.
    scroller_->layoutContent();
}

double ImageGrid::drawSection(int start, int length, double top)
{
    const Album& album = *player_.albumStore();
    AlbumStats& stats = *player_.albumStats();
    // Rounds up: 10 images in 4 columns give 13 / 4 = 3 rows.
    int rows = (length + columns_ - 1) / columns_;
    // Only every second row gets a band, beginning with the section's first.
    for (int row = 0; row < rows; row += 2) {
        auto band = KitHelpers::createQuad(width_, rowHeight_);
        band->setPosition(0, top + row * rowHeight_);
        band->setAlpha(BAND_ALPHA);
        band->setTouchable(false);
        layers_.bands->addChild(band);
    }
    for (int k = 0; k < length; ++k) {
        int index = start + k;
        // With 4 columns, k = 5 lands in column 1 of row 1, counted from 0.
        display::Rectangle cell((k % columns_) * rowHeight_, top + (k / columns_) * rowHeight_, rowHeight_, rowHeight_);
        // Recorded for images not owned as well; whether a tap counts is decided later by isOwned.
        cells_[std::size_t(index)] = cell;
        std::shared_ptr<display::Texture> thumb = album.getThumbnail(atlas_.get(), index);
        if (isOwned(index) && thumb) {
            auto image = std::make_shared<display::Image>(thumb);
            image->resize(cell.width, cell.height);
            image->setPosition(cell.x, cell.y);
            layers_.thumbnails->addChild(image);
            // Acquired since the grid was made: stamped in whole seconds, so the second
            // the grid was made counts; what was owned before it never does.
            Instant since = stats.getPurchaseDate(index);
            if (!ownedAtCreation_[std::size_t(index)] && since && *since >= creationTime_) {
                auto badge = std::make_shared<display::Image>(Assets::getTexture("badge-small"));
                badge->setPosition(cell.right() - badge->width(), cell.y);
                badge->setTouchable(false);
                layers_.badges->addChild(badge);
            }
        } else {
            // Numbers start at 1, so image 0 shows 1. An owned image whose thumbnail is absent
            // also ends up here.
            auto number = makeText(std::to_string(index + 1), Config::TEXT_FORMAT_TINY_REGULAR,
                                   display::HorizontalAlign::Right, display::VerticalAlign::Bottom,
                                   cell.width - NUMBER_INSET, cell.height - NUMBER_INSET);
            number->setPosition(cell.x, cell.y);
            number->setAlpha(NUMBER_ALPHA);
            layers_.numbers->addChild(number);
        }
    }
    // The next section starts below a full row even when the last one is partly filled.
    return top + rows * rowHeight_;
}

void ImageGrid::refreshGrid()
{
    // Once removed, the button does not return in this grid, as it is made only in the
    // constructor.
    if (tradeButton_ && missingImages() <= 0) {
        tradeButton_->removeFromParent(display::Dispose::Yes);
        tradeButton_.reset();
        drawing_->setY(0);
    }
    createGrid();
}

void ImageGrid::setSize(double width, double height)
{
    // Finds the first image still in view, to return to it after the new layout. Scrolled to 300
    // with drawing_ at 50, top is 250; with cells of 100, the row from 200 to 300 is the first
    // whose bottom lies below that.
    const double top = scroller_->verticalScrollPosition() - drawing_->y();
    int topImage = -1;
    for (std::size_t i = 0; i < cells_.size() && topImage < 0; ++i)
        if (cells_[i] && cells_[i]->bottom() > top)
            topImage = int(i);
    // A finger held on a cell was measured against the old cells.
    touchId_ = -1;
    endTouchCounting();

    width_ = width;
    height_ = height;
    columns_ = columnsFor(width);
    rowHeight_ = width / columns_;
    scroller_->setViewportSize(width, height);
    if (tradeButton_)
        tradeButton_->setX(width_ - BUTTON_RIGHT - tradeButton_->width());
    createGrid();
    // Only a grid scrolled past its start is moved; otherwise the trade button above the cells
    // would slip out of view.
    if (std::optional<display::Rectangle> found = cell(topImage); found && top > 0)
        scroller_->setScrollPosition(found->y + drawing_->y());
}

// Gives nothing for an index out of range or an image that is not drawn.
std::optional<display::Rectangle> ImageGrid::cell(int imageIndex) const
{
    if (imageIndex < 0 || std::size_t(imageIndex) >= cells_.size())
        return std::nullopt;
    return cells_[std::size_t(imageIndex)];
}

display::Rectangle ImageGrid::getThumbBounds(int imageIndex) const
{
    std::optional<display::Rectangle> found = cell(imageIndex);
    if (!found)
        return {};
    display::Rectangle bounds = *found;
    // From drawing_'s to the grid's coordinates: a cell at 400 with drawing_ at 50 and a scroll of
    // 300 lies at 150. The result is not clipped, so it can lie outside the viewport.
    bounds.y += drawing_->y() - scroller_->verticalScrollPosition();
    return bounds;
}

void ImageGrid::moveToImage(int imageIndex)
{
    std::optional<display::Rectangle> found = cell(imageIndex);
    if (!found)
        return;
    const double s = found->height, h = height_;
    double wanted = found->y + drawing_->y() - h / 2 + s / 2;
    // Scrolls only when the cell is not wholly in view. For a height of 600 and a cell of 100 at y
    // 1000, without an offset, wanted is 750: a scroll of 550 is 200 away and stays, one of 450 is
    // 300 away and moves.
    if (std::abs(scroller_->verticalScrollPosition() - wanted) > (h - s) / 2)
        scroller_->setScrollPosition(wanted);
}

void ImageGrid::onTouch(display::TouchEvent& event)
{
    display::Touch* touch = nullptr;
    // Once a finger is followed, touches with another id are ignored; without one, only a touch
    // that has just begun is taken up.
    for (display::Touch* t : event.getTouches(this))
        if (t->phase() != display::TouchPhase::Hover && (touchId_ < 0 || t->id() == touchId_))
            touch = t;
    if (!touch || (touchId_ < 0 && touch->phase() != display::TouchPhase::Began))
        return;
    // Measured in drawing_, the space of cells_, so hit testing needs no scroll offset.
    lastTouch_ = touch->location(drawing_.get());
    switch (touch->phase()) {
    case display::TouchPhase::Began:
        touchId_ = touch->id();
        touchDuration_ = touchDistance_ = 0;
        break;
    case display::TouchPhase::Moved:
        if (touchDuration_ >= 0) {
            display::Point moved = touch->movement(drawing_.get());
            // Adds up the path rather than the distance from the start: 10 to the right and 10
            // back count as 20, so wiggling in place is no tap either.
            touchDistance_ += std::hypot(moved.x, moved.y);
        }
        break;
    case display::TouchPhase::Ended: {
        // Refreshes selectedImage_ for the place where the finger was lifted, which decides the
        // image chosen.
        updatePreviewBox();
        // A touch a scrolling control took, or one the system cancelled, is no tap.
        bool chosen = isOwned(selectedImage_) && !touch->cancelled() && touchDuration_ >= 0 &&
                      touchDistance_ < PREVIEW_POPUP_MAX_MOVEMENT && touchDuration_ < PREVIEW_POPUP_DELAY;
        int selected = selectedImage_;
        touchId_ = -1;
        endTouchCounting();
        // Sent last, so listeners find the press already finished and scrolling enabled again.
        if (chosen)
            dispatchEventWith(IMAGE_SELECTED, display::Bubbles::Yes, selected);
        return;
    }
    default:
        break;
    }
    updatePreviewBox();
}

// Leaves touchId_ alone; callers that end the press itself reset it beforehand.
void ImageGrid::endTouchCounting()
{
    scroller_->setScrollingEnabled(true);
    touchDuration_ = touchDistance_ = -1;
    previewShown_ = false;
    previewBox_->setVisible(false);
}

void ImageGrid::advanceTime(double passedSeconds)
{
    // The duration stops growing once the preview is shown. It is past the delay by then, so
    // lifting the finger does not count as a tap.
    if (touchDuration_ < 0 || previewShown_)
        return;
    touchDuration_ += passedSeconds;
    if (touchDuration_ <= PREVIEW_POPUP_DELAY)
        return;
    // A finger that has moved this far is scrolling: the counting ends, and the press gives
    // neither a preview nor a tap.
    if (touchDistance_ > PREVIEW_POPUP_MAX_MOVEMENT) {
        touchDuration_ = touchDistance_ = -1;
        return;
    }
    // With scrolling off, the held finger can glide over the cells and the preview follows it.
    scroller_->setScrollingEnabled(false);
    // Set before the update, which reads it to decide whether the box may be seen.
    previewShown_ = true;
    updatePreviewBox();
}

void ImageGrid::updatePreviewBox()
{
    // The first cell in index order, edges included; a place without one selects
    // nothing, so a tap beside the grid never opens the image touched before.
    selectedImage_ = -1;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const std::optional<display::Rectangle>& c = cells_[i];
        if (c && lastTouch_.x >= c->x && lastTouch_.x <= c->right() && lastTouch_.y >= c->y &&
            lastTouch_.y <= c->bottom()) {
            selectedImage_ = int(i);
            break;
        }
    }
    if (selectedImage_ < 0) {
        previewBox_->setVisible(false);
        return;
    }
    std::shared_ptr<display::Texture> thumb = player_.albumStore()->getThumbnail(atlas_.get(), selectedImage_);
    if (thumb) {
        // Size and pivot are set again with each texture, so the box keeps its side and its foot
        // whatever the thumbnail's size.
        previewBox_->setTexture(thumb);
        previewBox_->resize(previewSide_, previewSide_);
        previewBox_->alignPivot(display::DisplayObject::Align::Center, display::DisplayObject::Align::End);
    }
    // Gliding onto an image not owned hides the box, and returning to an owned one shows it again.
    previewBox_->setVisible(previewShown_ && thumb && isOwned(selectedImage_));
    // The touch is in drawing_'s coordinates and the box in the grid's, so y needs the same
    // conversion as in getThumbBounds.
    previewBox_->setPosition(lastTouch_.x,
                             lastTouch_.y + drawing_->y() - scroller_->verticalScrollPosition() - PREVIEW_POPUP_OFFSET_Y);
}

} // namespace game

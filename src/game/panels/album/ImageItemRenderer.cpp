/*
 * Shows one album image as a thumbnail with the full picture laid over it once loaded, and flies
 * both between a rectangle elsewhere and the page. setItem places the thumbnail, drops the last
 * image's data and starts the new load, whose callback, showPicture, cuts and scales the picture.
 * Thumbnail and picture are children of one sheet, so gestures and zooms move them together. The
 * zooms depend on the thumbnail's place, so an item must be set before them.
 */
#include "game/panels/album/ImageItemRenderer.h"

#include "game/base/Helpers.h"
#include "game/data/Album.h"
#include "game/data/Assets.h"
#include "game/data/ImageData.h"
#include "game/data/Player.h"
#include "game/panels/album/TouchSheet.h"
#include "platform/display/anim/Juggler.h"
#include "platform/display/anim/Tween.h"
#include "platform/display/scene/Image.h"
#include "platform/display/textures/Texture.h"
#include "platform/display/textures/TextureAtlas.h"

#include <algorithm>

namespace game {

ImageItemRenderer::ImageItemRenderer(double width, double height, Player& player,
                                     std::shared_ptr<display::TextureAtlas> atlas, display::Juggler& clock)
    : width_(width), height_(height), player_(player), atlas_(std::move(atlas)), clock_(clock)
{
    sheet_ = addChild(std::make_shared<TouchSheet>(clock));
    thumbnail_ = sheet_->addChild(std::make_shared<display::Image>(Assets::getTransparentTexture()));
    // Added after the thumbnail, so it draws over it; hidden until showPicture has a texture for
    // it.
    picture_ = sheet_->addChild(std::make_shared<display::Image>(Assets::getTransparentTexture()));
    picture_->setVisible(false);
}

ImageItemRenderer::~ImageItemRenderer()
{
    // Covers a page destroyed without dispose(). After dispose() imageData_ is already null, so
    // the data isn't disposed twice.
    releaseImageData();
}

bool ImageItemRenderer::showsPicture() const
{
    return picture_->visible();
}

void ImageItemRenderer::setItem(int, const display::EventData& item)
{
    imageIndex_ = item.toInt();
    Album* album = player_.albumStore();

    // The thumbnail: the picture's full height around its safe centre. Worked out on a
    // picture of the album's shape at the page's height; the square stays inside the
    // picture, as the album's thumbnails do near an edge.
    const double h = height_, pictureWidth = PICTURE_RATIO * h;
    double safeCentre = album->getImageSafeXRatio(imageIndex_) * pictureWidth;
    display::Rectangle region = Helpers::getVisibleImageRegion(width_, h, pictureWidth, h, safeCentre);
    // At height 200 the picture is 300 wide. A safe ratio of 0.9 puts the centre at 270 and the
    // square's left at 170; the clamp holds it at 100, so that the square ends at the picture's
    // right edge.
    double squareLeft = std::clamp(safeCentre - h / 2, 0.0, pictureWidth - h);
    std::shared_ptr<display::Texture> thumb = album->getThumbnail(atlas_.get(), imageIndex_);
    thumbnail_->setTexture(thumb ? thumb : Assets::getTransparentTexture());
    thumbnail_->resize(h, h);
    // From the picture's coordinates to the page's: a square at 100 in a region that starts at 40
    // stands at 60.
    thumbnail_->setPosition(squareLeft - region.x, 0);

    sheet_->reset();
    picture_->setVisible(false);
    // zoomIntoBounds fades the picture to 0, and a reused page would otherwise show its next
    // picture transparent.
    picture_->setAlpha(1);
    releaseImageData();

    // Stored before the load starts, because showPicture reads imageData_ when it is called back.
    // Null means that there is nothing to load, and the thumbnail stays.
    imageData_ = album->getImageData(imageIndex_);
    if (imageData_)
        imageData_->load([this] { showPicture(); });
}

void ImageItemRenderer::showPicture()
{
    std::shared_ptr<display::Texture> original = imageData_ ? imageData_->origTexture() : nullptr;
    if (!original)
        return;  // a damaged file: the thumbnail stays
    display::Rectangle region = Helpers::getVisibleImageRegion(width_, height_, imageData_->imageWidth(),
                                                               imageData_->imageHeight(), imageData_->safeX());
    picture_->setTexture(display::Texture::fromTexture(original, region));
    // Takes the new texture's own size first, as the scale below counts from it: a region 800 high
    // on a page 200 high is drawn at 0.25.
    picture_->readjustSize();
    picture_->setScale(height_ / region.height);
    picture_->setPosition(0, 0);
    picture_->setVisible(true);
}

void ImageItemRenderer::releaseImageData()
{
    // The picture is a view of the data's texture: it lets go first.
    picture_->setTexture(Assets::getTransparentTexture());
    if (imageData_)
        imageData_->dispose();
    imageData_.reset();
}

// Worked out in this page's coordinates, where the sheet is placed, and for a sheet without turn
// or pivot. With a page height of 200, the thumbnail at x 60 and a rectangle 50 high at (100,
// 300), the scale is 0.25 and the sheet stands at (100 - 60 * 0.25, 300) = (85, 300).
ImageItemRenderer::SheetPose ImageItemRenderer::poseCovering(const display::Rectangle& bounds,
                                                             const display::DisplayObject& space) const
{
    display::Rectangle own = space.transformationMatrixTo(this).transformRect(bounds);
    double s = own.height / height_;
    return {s, own.x - thumbnail_->x() * s, own.y};
}

void ImageItemRenderer::zoomFromBounds(const display::Rectangle& bounds, const display::DisplayObject& space,
                                       double duration, std::function<void()> onComplete)
{
    SheetPose from = poseCovering(bounds, space);
    // Read before the sheet is moved to the rectangle: the pose it has now is the one it flies
    // back to.
    double scale = sheet_->scale(), x = sheet_->x(), y = sheet_->y();
    clock_.removeTweens(sheet_.get());
    clock_.removeTweens(picture_.get());
    sheet_->setScale(from.scale);
    sheet_->setPosition(from.x, from.y);
    picture_->setAlpha(0);
    clock_.tween(picture_, duration, display::Transitions::EASE_IN_OUT)->fadeTo(1);
    auto tween = clock_.tween(sheet_, duration, display::Transitions::EASE_IN_OUT);
    tween->scaleTo(scale).moveTo(x, y).rotateTo(0);
    if (onComplete)
        tween->onComplete(std::move(onComplete));
}

void ImageItemRenderer::zoomIntoBounds(const display::Rectangle& bounds, const display::DisplayObject& space,
                                       double duration, std::function<void()> onComplete)
{
    SheetPose to = poseCovering(bounds, space);
    clock_.removeTweens(sheet_.get());
    clock_.removeTweens(picture_.get());
    // The fade starts from full even if a fade-in was cut off by the removal above.
    picture_->setAlpha(1);
    clock_.tween(picture_, duration, display::Transitions::EASE_IN_OUT)->fadeTo(0);
    auto tween = clock_.tween(sheet_, duration, display::Transitions::EASE_IN_OUT);
    // A gesture may have left the sheet turned or with a pivot of its own. The target pose holds
    // only without them, so both run back to 0 along with the flight.
    tween->scaleTo(to.scale)
        .moveTo(to.x, to.y)
        .rotateTo(0)
        .animate(display::DisplayProperty::PivotX, 0)
        .animate(display::DisplayProperty::PivotY, 0);
    if (onComplete)
        tween->onComplete(std::move(onComplete));
}

void ImageItemRenderer::dispose()
{
    // The clock outlives the page, so its tweens on the sheet and picture are taken off before the
    // page is torn down.
    clock_.removeTweens(sheet_.get());
    clock_.removeTweens(picture_.get());
    releaseImageData();
    ui::ItemRenderer::dispose();
}

} // namespace game

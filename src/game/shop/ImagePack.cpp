/*
 * Bakes the artwork and a caption with the image count into one render texture and shows it
 * through a single lit image. The constructor creates texture_ before the first drawTexture(),
 * which redraws into the existing texture. Restored textures trigger the same redraw, so the image
 * keeps the texture object it was given.
 */
#include "game/shop/ImagePack.h"

#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/kit/DisplayText.h"
#include "game/shop/Presenter3D.h"
#include "platform/display/framework/RenderTexture.h"
#include "platform/display/scene/Image.h"
#include "platform/display/styles/LightStyle.h"

namespace game {

ImagePack::ImagePack(int numImages) : numImages_(numImages)
{
    std::shared_ptr<display::Texture> artwork = Assets::getTexture("image-pack");
    // Drawn again on a restored context rather than read back after each draw.
    texture_ = display::RenderTexture::create(artwork->width(), artwork->height(), artwork->scale(),
                                              display::RenderTexture::Copy::None);
    drawTexture();
    picture_ = addChild(std::make_shared<display::Image>(texture_));
    picture_->setStyle(Presenter3D::createDefaultLightStyle());
    restoredListener_ = Assets::addTexturesRestoredEventListener([this] { drawTexture(); });
}

void ImagePack::drawTexture()
{
    std::shared_ptr<display::Texture> artwork = Assets::getTexture("image-pack");
    display::Container picture;
    picture.addChild(std::make_shared<display::Image>(artwork));
    // The field is inset on both sides: artwork 200 wide gives a field of 200 - 2 * 9 = 182
    // starting at x = 9.
    auto label = picture.addChild(makeTextField(artwork->width() - 2 * LABEL_INSET, LABEL_HEIGHT,
                                                Config::getText("containsXRandomImages", numImages_),
                                                Config::TEXT_FORMAT_TINY_REGULAR, display::HorizontalAlign::Right,
                                                display::VerticalAlign::Center, LABEL_COLOR));
    label->setAutoScale(true);
    label->setPosition(LABEL_INSET, LABEL_TOP);
    texture_->clear();
    texture_->draw(picture);
    picture.dispose();
}

display::Rgb ImagePack::color() const
{
    return picture_->color();
}

void ImagePack::setColor(display::Rgb color)
{
    picture_->setColor(color);
}

void ImagePack::dispose()
{
    // The listener goes first, because drawTexture() dereferences texture_, which is null from the
    // next line on.
    restoredListener_.reset();
    texture_.reset();
    Container3D::dispose();
}

} // namespace game

/*
 * Builds a card whose measurements all follow from the thumbnail size, with the background quad as
 * the reference for width, height and bounds. Children are added from back to front: quad, sash,
 * thumbnail, number, label.
 */
#include "game/shop/ImageCard.h"

#include "game/base/Helpers.h"
#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/kit/DisplayText.h"
#include "game/kit/KitHelpers.h"
#include "platform/display/scene/Image.h"
#include "platform/display/text/TextField.h"
#include "platform/display/textures/Texture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game {

ImageCard::ImageCard(int imageIndex, std::shared_ptr<display::Texture> thumbnail, bool isNew)
    : imageIndex_(imageIndex), isNew_(isNew)
{
    // A thumbnail 64 wide gives a card of 148 by 84; without one, size is 80 and the card 180 by
    // 100.
    const double size = std::min(MAX_THUMB_SIZE, thumbnail ? thumbnail->width() : MAX_THUMB_SIZE);
    background_ = addChild(KitHelpers::createQuad(2 * size + 2 * PADDING, size + 2 * PADDING));
    const double width = background_->width();

    if (isNew_) {
        auto badge = addChild(std::make_shared<display::Image>(Assets::getTexture("badge")));
        badge->setX(width - badge->width());
    }

    thumbnail_ = addChild(std::make_shared<display::Image>(thumbnail ? thumbnail : Assets::getWhiteTexture()));
    thumbnail_->resize(size, size);
    thumbnail_->setPosition(PADDING, PADDING);

    addChild(makeTextField(size, size, Helpers::format("#{0}", imageIndex_ + 1), Config::TEXT_FORMAT_TINY_LIGHT,
                           display::HorizontalAlign::Left, display::VerticalAlign::Bottom))
        ->setPosition(size + PADDING + NUMBER_GAP, PADDING);

    if (isNew_) {
        auto label = addChild(makeTextField(NEW_LABEL_WIDTH, NEW_LABEL_HEIGHT, Config::getText("new!"),
                                            Config::TEXT_FORMAT_TINY_REGULAR));
        label->setWordWrap(false);
        label->setAutoScale(true);
        label->setRotation(std::numbers::pi / 4);
        // The turn about the label's origin swings its lower left corner 20 / √2, about 14.1, to
        // the left. Adding that back puts this corner at width - 50.
        label->setPosition(width - NEW_LABEL_WIDTH + NEW_LABEL_HEIGHT / std::sqrt(2.0) + NEW_LABEL_INSET,
                           -NEW_LABEL_INSET);
    }
}

void ImageCard::setGrayValue(int value)
{
    grayValue_ = std::clamp(value, 0, 255);
    // The product copies the value into all three channels: 200 (0xC8) becomes 0xC8C8C8. Above 255
    // it would carry into the neighbouring channel, hence the clamp.
    const display::Rgb gray = display::Rgb(grayValue_) * 0x010101u;
    background_->setColor(gray);
    thumbnail_->setColor(gray);
}

double ImageCard::cardWidth() const
{
    // Measured inside the card, so the card's own scale does not enter.
    return background_->width();
}

double ImageCard::cardHeight() const
{
    return background_->height();
}

display::Rectangle ImageCard::bounds(const display::DisplayObject* targetSpace) const
{
    return background_->bounds(targetSpace);
}

} // namespace game

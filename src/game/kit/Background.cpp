#include "game/kit/Background.h"

#include "game/data/Assets.h"

#include <algorithm>

namespace game {

Background::Background(double width, double height) : texture_(Assets::getTexture("title"))
{
    if (texture_) {
        image_ = addChild(std::make_shared<display::Image>(texture_));
        image_->alignPivot();
    }
    setSize(width, height);
}

void Background::setSize(double width, double height)
{
    width_ = width;
    height_ = height;
    if (!image_)
        return;
    // As high as the area; on a stage wider than the photo (a desktop window in
    // landscape) as wide, so no side shows bare.
    image_->setScale(std::max(height_ / texture_->height(), width_ / texture_->width()));
    image_->setY(height_ / 2);
    setOffsetX(offsetX_);
}

std::shared_ptr<display::Texture> Background::blurredTexture()
{
    if (blurred_ || !texture_)
        return blurred_;
    auto source = Assets::getTexture("title-blurred");
    if (!source)
        return nullptr;
    double scale = source->nativeWidth() / texture_->width();
    blurred_ = std::make_shared<display::Texture>(source->source(), source->region(), scale);
    return blurred_;
}

void Background::setOffsetX(double offset)
{
    offsetX_ = offset;
    if (image_)
        image_->setX(width_ / 2 + offset);
}

} // namespace game

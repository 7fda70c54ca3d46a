#include "game/kit/Background.h"

#include "game/data/Assets.h"

namespace game {

Background::Background(double width, double height) : width_(width), height_(height), texture_(Assets::getTexture("title"))
{
    if (!texture_)
        return;
    image_ = addChild(std::make_shared<display::Image>(texture_));
    image_->alignPivot();
    image_->setScale(height_ / texture_->height());
    image_->setY(height_ / 2);
    setOffsetX(0);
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

#include "game/modals/Modal.h"

#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"

#include <algorithm>

namespace game {

Modal::Modal()
{
    addEventListener(display::Event::ADDED_TO_STAGE, [this](display::Event&) {
        if (built_)
            return;
        built_ = true;
        init(stage()->stageWidth(), stage()->stageHeight());
        fadeIn(ANIM_TIME);
    });
}

void Modal::advanceTime(double time)
{
    juggler_.advanceTime(time);
}

void Modal::init(double width, double height)
{
    stageWidth_ = width;
    stageHeight_ = height;
    background_ = addChild(createBackground(width, height));
    createForeground();
}

double Modal::getContentWidth() const
{
    return std::min(360.0, stageWidth_ - 4 * padding_);
}

void Modal::createForeground()
{
    double contentWidth = getContentWidth();
    auto contents = createContents(contentWidth);
    double contentsHeight = contents ? contents->height() : 0;
    foreground_ = addChild(std::make_shared<display::Container>());
    foreground_->addChild(createFrame(contentWidth + 2 * padding_, contentsHeight + 2 * padding_));
    if (contents) {
        contents->setX(padding_);
        contents->setY(padding_);
        foreground_->addChild(contents);
    }
    foreground_->alignPivot();
    foreground_->setX(stageWidth_ / 2);
    foreground_->setY(stageHeight_ / 2);
}

std::shared_ptr<display::DisplayObject> Modal::createBackground(double width, double height)
{
    return std::make_shared<display::Quad>(width, height, display::Color::BLACK);
}

std::shared_ptr<display::DisplayObject> Modal::createFrame(double width, double height)
{
    auto frame = std::make_shared<display::Image>(Assets::getTexture("rounded-box-r16"));
    if (!frame->texture())
        frame->setTexture(Assets::getWhiteTexture());
    frame->setWidth(width);
    frame->setHeight(height);
    frame->setColor(Config::DIALOG_COLOR);
    return frame;
}

std::shared_ptr<display::DisplayObject> Modal::createContents(double)
{
    return nullptr;
}

void Modal::fadeIn(double animTime)
{
    foreground_->setScale(1.25);
    foreground_->setAlpha(0);
    background_->setAlpha(0);
    juggler_.tween(background_, animTime)->fadeTo(BACKDROP_ALPHA);
    juggler_.tween(foreground_, animTime, display::Transitions::EASE_OUT)->fadeTo(1).scaleTo(1);
}

void Modal::fadeOut(double animTime, std::function<void()> onComplete)
{
    juggler_.tween(background_, animTime)->fadeTo(0).onComplete(std::move(onComplete));
    juggler_.tween(foreground_, animTime, display::Transitions::EASE_OUT)->fadeTo(0).scaleTo(0.8);
}

void Modal::close(std::function<void()> onComplete)
{
    setTouchable(false);
    fadeOut(ANIM_TIME, std::move(onComplete));
}

void Modal::dismiss(std::function<void()> onComplete)
{
    close([this, onComplete] {
        dispatchEventWith(CLOSED);
        if (onComplete)
            onComplete();
    });
}

} // namespace game

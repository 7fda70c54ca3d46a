/*
 * Runs a modal's life from its first arrival on the stage to its closing event. The ADDED_TO_STAGE
 * listener calls init and then fadeIn; init records the stage size, which the card's layout reads,
 * and adds the backdrop before the card so that the card is drawn on top. close hands its callback
 * to fadeOut, which ties it to a tween. The tweens run on the modal's own juggler, so the callback
 * of a modal that has been built comes only if advanceTime keeps being called.
 */
#include "game/modals/Modal.h"

#include "game/base/Helpers.h"
#include "game/data/Config.h"
#include "game/kit/KitHelpers.h"
#include "platform/display/input/KeyboardEvent.h"
#include "platform/display/scene/Image.h"
#include "platform/display/scene/Stage.h"

#include <algorithm>
#include <cmath>

namespace game {

Modal::Modal()
{
    addEventListener(display::Event::ADDED_TO_STAGE, [this](display::Event&) {
        // A modal added again keeps what it has; a second init would add another backdrop and
        // card.
        if (built_)
            return;
        built_ = true;
        init(stage()->stageWidth(), stage()->stageHeight());
        fadeIn(ANIM_TIME);
    });
}

void Modal::advanceTime(double time)
{
    // A closing listener may let the last reference go while the clock runs.
    auto alive = retained();
    juggler_.advanceTime(time);
}

void Modal::layOut(double stageWidth, double stageHeight)
{
    // Not built yet: it builds itself at the stage's size once it is added.
    if (!built_ || stageWidth_ <= 0 || stageHeight_ <= 0)
        return;
    // The old size is kept because both the backdrop's scale and the card's place are carried over
    // as ratios. A card centred at 240 on a stage 480 wide goes to 400 on one 800 wide.
    double fromWidth = stageWidth_, fromHeight = stageHeight_;
    stageWidth_ = stageWidth;
    stageHeight_ = stageHeight;
    // The backdrop, with whatever it holds, stretched so that it covers the stage.
    background_->setScaleX(background_->scaleX() * stageWidth / fromWidth);
    background_->setScaleY(background_->scaleY() * stageHeight / fromHeight);
    centreForegroundAt(foreground_->x() / fromWidth * stageWidth, foreground_->y() / fromHeight * stageHeight);
}

void Modal::dispose()
{
    juggler_.purge();
    Container::dispose();
}

void Modal::init(double width, double height)
{
    stageWidth_ = width;
    stageHeight_ = height;
    background_ = addChild(createBackground(width, height));
    createForeground();
    Helpers::onSystemBackButton(
        self(),
        [this](display::KeyboardEvent& key) {
            key.stopImmediatePropagation();
            key.preventDefault();
            onBackKey();
        },
        BACK_KEY_PRIORITY);
}

double Modal::getContentWidth() const
{
    // With a padding of 20, a stage 320 wide gives 240, and one 480 wide gives 360 rather than
    // 400.
    return std::min(MAX_CONTENT_WIDTH, stageWidth_ - 4 * padding_);
}

void Modal::createForeground()
{
    double contentWidth = getContentWidth();
    foreground_ = addChild(std::make_shared<display::Container>());
    auto contents = createContents(contentWidth);
    double contentsHeight = 0;
    if (contents) {
        // Measured from the contents' own origin down, before the frame is made, since the frame's
        // size depends on it. A bottom at 130.4 gives a frame 171 high; a negative one counts as
        // 0.
        display::Rectangle b = contents->bounds(contents.get());
        contentsHeight = std::max(0.0, b.bottom());
    }
    // Whole points, so that the frame's edges fall on whole pixels.
    double width = std::ceil(contentWidth + 2 * padding_), height = std::ceil(contentsHeight + 2 * padding_);
    foreground_->addChild(createFrame(width, height));
    if (contents) {
        contents->setPosition(padding_, padding_);
        foreground_->addChild(contents);
    }
    // With the pivot in the middle, the card's position is its centre, and the fades scale it
    // about that point.
    foreground_->setPivot(width / 2, height / 2);
    centreForegroundAt(stageWidth_ / 2, stageHeight_ / 2);
}

void Modal::centreForegroundAt(double x, double y)
{
    // The pivot is half the card's size, so this rounds the left and top edges, not the centre. A
    // card 401 wide asked to centre at 240 would start at 39.5; it starts at 40 and its centre
    // lands at 240.5.
    double halfWidth = foreground_->pivotX(), halfHeight = foreground_->pivotY();
    foreground_->setPosition(std::round(x - halfWidth) + halfWidth, std::round(y - halfHeight) + halfHeight);
}

std::shared_ptr<display::DisplayObject> Modal::createBackground(double width, double height)
{
    return KitHelpers::createQuad(width, height, display::Color::BLACK);
}

std::shared_ptr<display::DisplayObject> Modal::createFrame(double width, double height)
{
    return KitHelpers::createRoundedQuad(width, height, Config::DIALOG_COLOR);
}

std::shared_ptr<display::DisplayObject> Modal::createContents(double)
{
    return nullptr;
}

void Modal::fadeIn(double animTime)
{
    // The tweens name only their end values, so the starting ones are set here; the card shrinks
    // from 1.25 to its full size.
    foreground_->setScale(1.25);
    foreground_->setAlpha(0);
    background_->setAlpha(0);
    juggler_.tween(background_, animTime)->fadeTo(BACKGROUND_ALPHA);
    juggler_.tween(foreground_, animTime, display::Transitions::EASE_OUT)->fadeTo(1).scaleTo(1);
}

void Modal::fadeOut(double animTime, std::function<void()> onComplete)
{
    // Only one of the two equally long tweens carries the callback, so it runs once. An override
    // has to see that onComplete runs, or the closing event is never sent.
    juggler_.tween(background_, animTime)->fadeTo(0).onComplete(std::move(onComplete));
    juggler_.tween(foreground_, animTime, display::Transitions::EASE_OUT)->fadeTo(0).scaleTo(0.8);
}

void Modal::close(std::function<void()> onComplete)
{
    if (closing_)
        return;
    // Set before anything else, so that a further press or a call from within the callback returns
    // above.
    closing_ = true;
    setTouchable(false);
    // A modal closed before it was shown has nothing to fade.
    if (!built_) {
        if (onComplete)
            onComplete();
        return;
    }
    // A modal may be closed during its fade-in, whose tweens would otherwise pull against those of
    // the fade-out.
    juggler_.removeTweens(background_.get());
    juggler_.removeTweens(foreground_.get());
    fadeOut(ANIM_TIME, std::move(onComplete));
}

void Modal::dismiss(std::function<void()> onComplete)
{
    close([this, onComplete = std::move(onComplete)] {
        // The event goes first: when onComplete runs, a host showing this modal has already let it
        // go.
        dispatchEventWith(CLOSED);
        if (onComplete)
            onComplete();
    });
}

} // namespace game

/*
 * Creates its children once, invisible, when the layer joins a parent, and then only places and
 * fades them. place runs at the end of build and after each later change of size. The fades and
 * the movements inside the boxes share one clock, so nothing moves unless advanceTime is called,
 * and fadeIn needs the layer to be built first.
 */
#include "game/level/TutorialLayer.h"

#include "game/data/Config.h"
#include "game/kit/DisplayText.h"
#include "game/level/PointingBox.h"
#include "game/level/SwipeInfoBox.h"
#include "platform/display/scene/FragmentFilter.h"

#include <vector>

namespace game {

TutorialLayer::TutorialLayer(double width, double height, const TutorialTips& tips)
    : width_(width), height_(height), showPauseInfo_(tips.pause), showSkipInfo_(tips.skip),
      showWildcardInfo_(tips.wildcard)
{
    setTouchable(false);
    onAdded_ = addEventListener(display::Event::ADDED, [this](display::Event& e) {
        // The target check ignores events that come from other objects, such as the layer's own
        // children; backdrop_ doubles as the mark that the layer is built, so adding it again
        // builds nothing.
        if (e.target() == this && !backdrop_)
            build();
    });
}

TutorialLayer::~TutorialLayer() = default;

void TutorialLayer::dispose()
{
    // Also drops completion callbacks that have not run yet, so a fade cut short here does not
    // report its end.
    clock_.purge();
    onAdded_.reset();
    Container::dispose();
}

void TutorialLayer::build()
{
    backdrop_ = std::make_shared<display::Quad>(width_, height_, display::Color::BLACK);
    backdrop_->setAlpha(0);
    // Added first, so that it lies beneath the boxes and the start hint.
    addChild(backdrop_);

    if (showWildcardInfo_) {
        wildcardBox_ = std::make_shared<PointingBox>(Config::getText("useWildcard"), PointingBox::DIR_UP_LEFT,
                                                     width_ - 2 * MARGIN);
        wildcardBox_->setAlpha(0);
        // Fades as one piece: the arrow under the card does not show through it.
        wildcardBox_->setFilter(std::make_shared<display::FragmentFilter>());
        addChild(wildcardBox_);
        clock_.add(wildcardBox_);
    }
    if (showPauseInfo_) {
        pauseBox_ = SwipeInfoBox::createWithDirectionRight(Config::getText("swipeRightToPause"));
        pauseBox_->setAlpha(0);
        addChild(pauseBox_);
        clock_.add(pauseBox_);
    }
    if (showSkipInfo_) {
        skipBox_ = SwipeInfoBox::createWithDirectionLeft(Config::getText("swipeLeftToSkip"));
        skipBox_->setAlpha(0);
        addChild(skipBox_);
        clock_.add(skipBox_);
    }

    startHint_ = makeTextField(width_ - 2 * MARGIN, 0, Config::getText("touchAnyWhereToStart"),
                               Config::TEXT_FORMAT_SMALL_REGULAR, display::HorizontalAlign::Center,
                               display::VerticalAlign::Center, display::Color::WHITE);
    startHint_->setAutoSize(display::TextAutoSize::Vertical);
    startHint_->setAlpha(0);
    addChild(startHint_);
    place();
}

void TutorialLayer::setSize(double width, double height)
{
    width_ = width;
    height_ = height;
    // Before build there is nothing to place; the new size is stored and build uses it.
    if (backdrop_)
        place();
}

void TutorialLayer::place()
{
    const double m = MARGIN;
    // Just below the middle of the level, where its bar runs.
    const double y0 = height_ / 2 + 40;
    backdrop_->resize(width_, height_);
    if (wildcardBox_)
        wildcardBox_->setPosition(m, y0);
    if (pauseBox_)
        pauseBox_->setPosition(m, m);
    if (skipBox_)
        skipBox_->setPosition(width_ - m - skipBox_->width(), m);
    if (pauseBox_ && skipBox_) {
        // Shares the free height above y0 equally. With a layer 480 high y0 is 280; boxes of 100
        // and 90 leave 90, so the gap is 30, the boxes start at 30 and 160, and the second ends 30
        // above y0.
        double gap = (y0 - pauseBox_->height() - skipBox_->height()) / 3;
        pauseBox_->setY(gap);
        skipBox_->setY(pauseBox_->y() + pauseBox_->height() + gap);
    }
    // The width goes first because the text sets its own height from it, and the line below needs
    // that height.
    startHint_->setWidth(width_ - 2 * m);
    startHint_->setPosition(m, height_ - m - startHint_->height());
}

void TutorialLayer::fadeIn(std::function<void()> onComplete)
{
    clock_.tween(backdrop_, FADE_TIME)->fadeTo(BACKDROP_ALPHA);
    double delay = 0;
    std::vector<std::shared_ptr<display::DisplayObject>> boxes;
    if (pauseBox_)
        boxes.push_back(pauseBox_);
    if (skipBox_)
        boxes.push_back(skipBox_);
    if (wildcardBox_)
        boxes.push_back(wildcardBox_);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        delay = FADE_STAGGER * double(i);
        clock_.tween(boxes[i], FADE_TIME)->fadeTo(1).setDelay(delay);
    }
    // The start hint comes last: with three boxes they start at 0, 0.1 and 0.2 s, the hint at 0.3
    // s, and onComplete follows at 0.8 s. Without boxes it fades together with the backdrop.
    clock_.tween(startHint_, FADE_TIME)
        ->fadeTo(1)
        .setDelay(boxes.empty() ? 0 : delay + FADE_STAGGER)
        .onComplete(onComplete ? std::move(onComplete) : [] {});
}

void TutorialLayer::fadeOut(std::function<void()> onComplete)
{
    // The children fade together, without a stagger, and stay in the layer afterwards; removing it
    // is left to the caller.
    for (std::size_t i = 0; i < std::size_t(numChildren()); ++i)
        clock_.tween(childAt(int(i)), FADE_TIME)->fadeTo(0);
    clock_.delayedCall(FADE_TIME, onComplete ? std::move(onComplete) : [] {});
}

} // namespace game

/*
 * Scrolls a content container by moving it vertically against the scroll position, behind a mask
 * of the viewport's size. The measured content height feeds the range that Scroller works with,
 * and each position change moves the content and refreshes the bar.
 */
#include "platform/ui/ScrollContainer.h"

#include <algorithm>

namespace ui {

ScrollContainer::ScrollContainer(double width, double height) : Scroller(Axis::Vertical, width, height)
{
    content_ = addChild(std::make_shared<display::Container>());
    clip_ = std::make_shared<display::Quad>(width, height);
    setMask(clip_);
}

void ScrollContainer::setViewportSize(double width, double height)
{
    clip_->resize(width, height);
    Scroller::setViewportSize(width, height);
}

void ScrollContainer::layoutContent()
{
    // Measured in the content's own space, so the present scroll offset does not enter the height.
    display::Rectangle b = content_->bounds(content_.get());
    contentHeight_ = content_->numChildren() ? std::max(0.0, b.bottom()) : 0;
    keepInRange();
    // Called even if the position stayed the same, because the bar's length depends on the new
    // height.
    scrollPositionChanged();
}

void ScrollContainer::setScrollBarFactory(ScrollBarFactory factory)
{
    if (scrollBar_)
        scrollBar_->removeFromParent(display::Dispose::Yes);
    scrollBar_ = factory ? factory() : nullptr;
    if (scrollBar_)
        addChild(scrollBar_);
    scrollPositionChanged();
}

void ScrollContainer::scrollPositionChanged()
{
    content_->setY(-scrollPosition());
    if (scrollBar_)
        scrollBar_->update(viewportWidth(), viewportHeight(), contentHeight_, scrollPosition());
}

} // namespace ui

/*
 * Sizes and places a thumb from the figures that update() is given; the bar keeps no scroll state
 * of its own.
 */
#include "platform/ui/ScrollBar.h"

#include <algorithm>

namespace ui {

ScrollBar::ScrollBar(std::shared_ptr<display::DisplayObject> thumb, SetLength setLength, double gap)
    : thumb_(std::move(thumb)), setLength_(std::move(setLength)), gap_(gap)
{
    setTouchable(false);
    if (!setLength_)
        setLength_ = [](display::DisplayObject& t, double length) { t.setHeight(length); };
    addChild(thumb_);
}

void ScrollBar::update(double viewportWidth, double viewportHeight, double contentLength, double position)
{
    // Half a point of excess is ignored, so rounding in the content's length does not bring up a
    // bar.
    bool needed = contentLength > viewportHeight + 0.5 && viewportHeight > 0;
    setVisible(needed);
    if (!needed)
        return;
    double max = contentLength - viewportHeight;
    // Past an edge the thumb shrinks by the overshoot.
    double overshoot = position < 0 ? -position : position > max ? position - max : 0;
    double length = viewportHeight * viewportHeight / contentLength - overshoot;
    // A viewport of 200 over content of 800 gives 50, and an overshoot of 20 makes it 30. The
    // lower bound is itself held to the viewport's height, since clamp needs its bounds in order.
    length = std::clamp(length, std::min(MIN_THUMB, viewportHeight), viewportHeight);
    setLength_(*thumb_, length);
    double ratio = max > 0 ? std::clamp(position / max, 0.0, 1.0) : 0;
    // Measured after setLength_, which may change the bounds that the placing relies on.
    display::Rectangle b = thumb_->bounds(this);
    thumb_->setX(thumb_->x() + (viewportWidth - gap_ - b.width) - b.x);
    // Halfway through, a thumb of 50 in a viewport of 200 begins at 0.5 * 150 = 75.
    thumb_->setY(thumb_->y() + ratio * (viewportHeight - length) - b.y);
}

} // namespace ui

#pragma once

#include "platform/display/scene/Container.h"

#include <functional>
#include <memory>

// The thumb that shows where a scroll container's viewport lies in its content: as
// long, relative to the viewport, as the viewport is relative to the content (never
// shorter than MIN_THUMB), at the same relative place, and shorter while the content
// is pulled past an edge. It stands gap points from the viewport's right edge and
// shows only while the content is longer than the viewport. It takes no touches.
//
// The look is the thumb's: any display object, sized along its length by setLength
// (a nine-slice line turned upright sets its own width, a plain quad its height). The
// scroll container makes its bar with a factory (the game's Helpers.createScrollbar).

namespace ui {

class ScrollBar : public display::Container {
public:
    static constexpr double MIN_THUMB = 20;  // points

    using SetLength = std::function<void(display::DisplayObject& thumb, double length)>;

    // setLength empty: the thumb's height is set.
    ScrollBar(std::shared_ptr<display::DisplayObject> thumb, SetLength setLength = {}, double gap = 3);

    // viewport: the container's size; contentLength and position along the scrolling axis.
    void update(double viewportWidth, double viewportHeight, double contentLength, double position);
    display::DisplayObject& thumb() { return *thumb_; }

private:
    std::shared_ptr<display::DisplayObject> thumb_;
    SetLength setLength_;
    double gap_;
};

} // namespace ui

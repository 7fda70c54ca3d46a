#pragma once

#include "platform/display/scene/Container.h"

#include <functional>

// One page of a PageSwitcher: a view of a fixed size that the switcher fades in when it
// shows it and fades out before it shows another. The base does nothing over time and
// fades at once. Pages are kept once made, so a page may be faded in again after it
// was faded out. Loop thread only.

namespace game {

class PageSwitcherPage : public display::Container {
public:
    PageSwitcherPage(double width, double height) : width_(width), height_(height) {}

    double pageWidth() const { return width_; }
    double pageHeight() const { return height_; }

    virtual void advanceTime(double) {}
    virtual void fadeIn(std::function<void()> onComplete)
    {
        if (onComplete)
            onComplete();
    }
    virtual void fadeOut(std::function<void()> onComplete)
    {
        if (onComplete)
            onComplete();
    }

private:
    double width_;
    double height_;
};

} // namespace game

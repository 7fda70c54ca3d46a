#pragma once

#include "platform/display/scene/Quad.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Scroller.h"

#include <functional>
#include <memory>

// A vertical scroll container: content (any display objects, added to content())
// seen through a viewport of a fixed size, clipped to it, scrolled by a finger with
// throws and elastic edges (Scroller), with an optional scroll bar.
//
// The content's height is measured when it is laid out: call layoutContent() after
// adding, removing or resizing what is in it; the position is kept within the new
// range. The scroll bar comes from a factory, so each game draws its own.
//
// Owns its content; dispose disposes it. Loop thread only.

namespace ui {

class ScrollContainer : public Scroller {
public:
    using ScrollBarFactory = std::function<std::shared_ptr<ScrollBar>()>;

    ScrollContainer(double width, double height);

    // Where the scrolled display objects go.
    display::Container& content() { return *content_; }
    // Measures the content again and keeps the position within range.
    void layoutContent();
    double contentHeight() const { return contentHeight_; }

    double verticalScrollPosition() const { return scrollPosition(); }
    double maxVerticalScrollPosition() const { return maxScrollPosition(); }

    // Makes the bar now (nullptr factory: no bar).
    void setScrollBarFactory(ScrollBarFactory factory);
    ScrollBar* scrollBar() const { return scrollBar_.get(); }

    void setViewportSize(double width, double height) override;

protected:
    double contentLength() const override { return contentHeight_; }
    void scrollPositionChanged() override;

private:
    std::shared_ptr<display::Container> content_;
    std::shared_ptr<display::Quad> clip_;
    std::shared_ptr<ScrollBar> scrollBar_;
    double contentHeight_ = 0;
};

} // namespace ui

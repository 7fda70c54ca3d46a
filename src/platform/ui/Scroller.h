#pragma once

#include "platform/display/anim/Transitions.h"
#include "platform/display/events/EventDispatcher.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/scene/Container.h"
#include "platform/display/input/WheelEvent.h"

#include <array>

// What the scrolling controls share: a viewport of a fixed size over content that
// moves along one axis. A finger drags it (once it has moved DRAG_THRESHOLD points
// along the axis, more than across it, so a list inside a list of the other direction
// still works), a release throws it on with a decelerating speed, and edges are
// elastic: content pulled past an edge follows the finger a third of the way and
// springs back. With paging, a release settles on a whole page: the nearest one, or
// the next one in the direction of a flick. Code scrolls it too, animated or not.
//
// Without paging the mouse wheel scrolls it too, WHEEL_STEP points a notch, each turn
// easing on from where the last one was going (a paged list leaves the wheel to its
// pages).
//
// Once a touch scrolls, the control claims it (Touch::claimForGesture), so a button
// under the finger does not fire when it lifts; a touch that catches moving content
// is claimed at once. "scroll" is dispatched whenever the position changes,
// "scrollComplete" when it has come to rest after moving (neither bubbles).
//
// Motion runs on the stage's frames ("enterFrame"), so it needs to be on a stage.
// Subclasses give the content's length and show the position. Loop thread only.

namespace ui {

class Scroller : public display::Container {
public:
    static constexpr const char* SCROLL = "scroll";
    static constexpr const char* SCROLL_COMPLETE = "scrollComplete";
    static constexpr double DRAG_THRESHOLD = 8;         // points before a touch scrolls
    static constexpr double ELASTICITY = 0.33;          // share of a pull past an edge that moves the content
    static constexpr double DECELERATION = 0.998;       // share of a throw's speed kept after each millisecond
    static constexpr double EDGE_DECELERATION = 0.97;   // the same, past an edge
    static constexpr double FLICK_VELOCITY = 400;       // points per second: pages on even when short
    static constexpr double SPRING_TIME = 0.35;         // seconds back to an edge
    static constexpr double PAGE_TIME = 0.35;           // seconds to settle on a page
    static constexpr double WHEEL_STEP = 48;            // points a notch of the wheel scrolls
    static constexpr double WHEEL_TIME = 0.2;           // seconds a notch eases over

    enum class Axis { Horizontal, Vertical };

    Scroller(Axis axis, double width, double height);
    ~Scroller() override;

    Axis axis() const { return axis_; }
    double viewportWidth() const { return width_; }
    double viewportHeight() const { return height_; }
    virtual void setViewportSize(double width, double height);

    // 0 is the content's start; the largest is where its end meets the viewport's.
    double scrollPosition() const { return position_; }
    double maxScrollPosition() const;
    // At once (kept within 0 .. max), stopping any motion.
    void setScrollPosition(double position);
    // Within 0 .. max, over duration seconds (0: at once), easing out.
    void scrollToPosition(double position, double duration = 0.5);
    // Stops a drag, throw or animation; content past an edge springs back.
    void stopScrolling();
    bool isScrolling() const { return motion_ != Motion::Idle; }

    // Off, touches do not scroll; a drag in progress is let go at once (and settles).
    bool scrollingEnabled() const { return scrollingEnabled_; }
    void setScrollingEnabled(bool enabled);

    // Paging: pages as long as the viewport.
    bool paging() const { return paging_; }
    int currentPage() const;
    int numPages() const;
    void scrollToPage(int page, double duration = PAGE_TIME);

    // The viewport.
    display::Rectangle bounds(const display::DisplayObject* targetSpace) const override;
    // Children first; the viewport's empty places belong to the scroller.
    display::DisplayObject* hitTest(const display::Point& localPoint) override;
    void dispose() override;

protected:
    void setPaging(bool paging) { paging_ = paging; }
    double viewportLength() const { return axis_ == Axis::Horizontal ? width_ : height_; }
    // How long the content is along the axis.
    virtual double contentLength() const = 0;
    // The position changed: show it.
    virtual void scrollPositionChanged() = 0;
    // Brings the position back within range after the content's length changed.
    void keepInRange();

private:
    enum class Motion { Idle, Dragging, Throwing, Animating };
    struct Sample {
        double time;
        double along;
    };

    void onTouch(display::TouchEvent& event);
    void onWheel(display::WheelEvent& event);
    void onFrame(double passedSeconds);
    void moveTo(double position);
    void release(double velocity);
    void animateTo(double position, double duration, std::string_view transition);
    void comeToRest();
    void setMotion(Motion motion);
    double along(const display::Point& p) const { return axis_ == Axis::Horizontal ? p.x : p.y; }
    double across(const display::Point& p) const { return axis_ == Axis::Horizontal ? p.y : p.x; }
    double releaseVelocity() const;

    Axis axis_;
    double width_;
    double height_;
    double position_ = 0;
    bool paging_ = false;
    bool scrollingEnabled_ = true;
    bool moved_ = false;  // since the last rest

    Motion motion_ = Motion::Idle;
    int touchId_ = -1;
    bool touchScrolls_ = false;  // the touch went past the threshold along the axis
    bool touchIgnored_ = false;  // it went across instead
    display::Point touchStart_;
    double dragStartPosition_ = 0;
    std::array<Sample, 8> samples_{};
    std::size_t sampleCount_ = 0;
    std::size_t nextSample_ = 0;

    double velocity_ = 0;  // points per second of scroll position while throwing
    double animationFrom_ = 0;
    double animationTo_ = 0;
    double animationTime_ = 0;
    double animationElapsed_ = 0;
    display::Transition transition_;

    display::ScopedListener frameListener_;
};

} // namespace ui

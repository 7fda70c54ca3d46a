/*
 * Turns touches, wheel steps and calls into one scroll position along one axis. A finger leads
 * from Idle to Dragging; release() then picks a page turn, a spring back, a throw or rest, and
 * onFrame() carries animations and throws until comeToRest(). Position changes pass through
 * moveTo(), which tells the subclass and then the listeners, and motion changes pass through
 * setMotion(), which keeps the frame listener only while it is needed. The subclass supplies the
 * content's length, from which the range and pages follow.
 */
#include "platform/ui/Scroller.h"

#include "platform/display/anim/FrameDemand.h"

#include <algorithm>
#include <cmath>

namespace ui {

using namespace display;

namespace {
constexpr double kStopVelocity = 5;        // points per second: a throw this slow has ended
constexpr double kSpringVelocity = 60;     // past an edge, slower than this springs back
constexpr double kMinThrowVelocity = 20;   // a release slower than this does not throw
constexpr double kVelocityWindow = 0.1;    // seconds of movement a release's speed is taken from
} // namespace

Scroller::Scroller(Axis axis, double width, double height) : axis_(axis), width_(width), height_(height)
{
    addEventListener(Event::TOUCH, [this](Event& e) { onTouch(static_cast<TouchEvent&>(e)); });
    addEventListener(WheelEvent::MOUSE_WHEEL, [this](Event& e) { onWheel(static_cast<WheelEvent&>(e)); });
}

Scroller::~Scroller() = default;

void Scroller::dispose()
{
    // Without the frame listener a running throw or animation gets no more frames after disposal.
    frameListener_.reset();
    Container::dispose();
}

void Scroller::setViewportSize(double width, double height)
{
    width_ = width;
    height_ = height;
    keepInRange();
    setRequiresRedraw();
}

double Scroller::maxScrollPosition() const
{
    return std::max(0.0, contentLength() - viewportLength());
}

int Scroller::numPages() const
{
    double page = viewportLength();
    // Content of 700 on pages of 300 makes 3 pages. The small margin keeps a quotient a hair above
    // 3 from counting as 4.
    return page > 0 ? std::max(1, int(std::ceil(contentLength() / page - 1e-9))) : 1;
}

int Scroller::currentPage() const
{
    double page = viewportLength();
    if (page <= 0)
        return 0;
    // Rounds to the nearest page, so 160 on pages of 300 is page 1; the clamp covers positions
    // pulled past an edge.
    return std::clamp(int(std::lround(position_ / page)), 0, numPages() - 1);
}

Rectangle Scroller::bounds(const DisplayObject* targetSpace) const
{
    // The bounds are the viewport, not the children, which may reach far beyond it.
    return transformationMatrixTo(targetSpace).transformRect({0, 0, width_, height_});
}

DisplayObject* Scroller::hitTest(const Point& p)
{
    if (!canBeHitAt(p))
        return nullptr;
    if (DisplayObject* hit = Container::hitTest(p))
        return hit;
    // Empty room between the children still hits the scroller, so a drag can begin there.
    return Rectangle(0, 0, width_, height_).contains(p) ? this : nullptr;
}

void Scroller::moveTo(double position)
{
    if (position == position_)
        return;
    position_ = position;
    moved_ = true;
    // The subclass places its content before SCROLL goes out, so listeners find the layout up to
    // date.
    scrollPositionChanged();
    dispatchEventWith(SCROLL);
}

void Scroller::keepInRange()
{
    // Only a resting position is clamped. A drag, throw or spring may rightly be past an edge and
    // finds its own way back, so then the subclass is just told to lay out again.
    if (motion_ == Motion::Idle)
        moveTo(std::clamp(position_, 0.0, maxScrollPosition()));
    else
        scrollPositionChanged();
}

void Scroller::setMotion(Motion motion)
{
    motion_ = motion;
    bool needsFrames = motion == Motion::Throwing || motion == Motion::Animating;
    // A throw or an animation may start while frames stand.
    if (needsFrames)
        FrameDemand::note();
    if (needsFrames && !frameListener_.isActive())
        frameListener_ = addEventListener(Event::ENTER_FRAME, [this](Event& e) { onFrame(e.data().toNumber()); });
    else if (!needsFrames)
        frameListener_.reset();
}

void Scroller::comeToRest()
{
    setMotion(Motion::Idle);
    // The flag is cleared before the event, so a listener that scrolls again gets a completion of
    // its own. A stop without any movement sends no event.
    if (moved_) {
        moved_ = false;
        dispatchEventWith(SCROLL_COMPLETE);
    }
}

void Scroller::setScrollPosition(double position)
{
    // Lets go of the finger: its further moves are ignored until a touch begins anew.
    touchId_ = -1;
    moveTo(std::clamp(position, 0.0, maxScrollPosition()));
    comeToRest();
}

void Scroller::scrollToPosition(double position, double duration)
{
    position = std::clamp(position, 0.0, maxScrollPosition());
    if (duration <= 0) {
        setScrollPosition(position);
        return;
    }
    touchId_ = -1;
    animateTo(position, duration, Transitions::EASE_OUT);
}

void Scroller::scrollToPage(int page, double duration)
{
    page = std::clamp(page, 0, numPages() - 1);
    scrollToPosition(page * viewportLength(), duration);
}

void Scroller::animateTo(double position, double duration, std::string_view transition)
{
    // No distance to cover means no frames are needed, and a pending completion is sent at once.
    if (position == position_) {
        comeToRest();
        return;
    }
    animationFrom_ = position_;
    animationTo_ = position;
    animationTime_ = duration;
    animationElapsed_ = 0;
    transition_ = Transitions::get(transition);
    setMotion(Motion::Animating);
}

void Scroller::stopScrolling()
{
    touchId_ = -1;
    // Zero speed never throws, so this turns to the nearest page, springs back from an edge or
    // rests.
    release(0);
}

void Scroller::setScrollingEnabled(bool enabled)
{
    if (enabled == scrollingEnabled_)
        return;
    scrollingEnabled_ = enabled;
    // Only a drag is cut short here; a throw or animation already under way runs to its end.
    if (!enabled && touchId_ >= 0) {
        touchId_ = -1;
        if (motion_ == Motion::Dragging)
            release(0);
    }
}

double Scroller::releaseVelocity() const
{
    if (sampleCount_ < 2)
        return 0;
    // nextSample_ is the slot to be written next, so the newest sample lies one before it. Adding
    // the size first keeps the unsigned index from going below zero.
    const Sample& last = samples_[(nextSample_ + samples_.size() - 1) % samples_.size()];
    // The oldest sample within the window before the last one.
    const Sample* first = &last;
    for (std::size_t k = 2; k <= sampleCount_; ++k) {
        const Sample& s = samples_[(nextSample_ + samples_.size() - k) % samples_.size()];
        if (last.time - s.time > kVelocityWindow)
            break;
        first = &s;
    }
    // A finger that goes from 300 to 260 in 0.05 seconds gives -(-40) / 0.05 = 800, a positive
    // speed that raises the position. Samples with equal times give 0 rather than a division by
    // zero.
    double dt = last.time - first->time;
    // A finger moving forward scrolls back: the content follows it.
    return dt > 0 ? -(last.along - first->along) / dt : 0;
}

void Scroller::release(double velocity)
{
    const double max = maxScrollPosition();
    if (paging_) {
        double page = viewportLength();
        double exact = page > 0 ? position_ / page : 0;
        // At 390 on pages of 300, exact is 1.3: a slow release returns to page 1, a forward flick
        // goes on to 2 and a backward one to 1.
        int target = std::abs(velocity) > FLICK_VELOCITY ? int(velocity > 0 ? std::ceil(exact) : std::floor(exact))
                                                         : int(std::lround(exact));
        target = std::clamp(target, 0, numPages() - 1);
        // The last page may be partial: with content of 700 and pages of 300, page 2 would begin
        // at 600 but stops at the maximum, 400.
        animateTo(std::min(target * page, max), PAGE_TIME, Transitions::EASE_OUT);
        return;
    }
    // Checked before the throw, so a release past an edge springs back however fast the finger
    // was.
    if (position_ < 0 || position_ > max) {
        animateTo(std::clamp(position_, 0.0, max), SPRING_TIME, Transitions::EASE_OUT);
        return;
    }
    if (std::abs(velocity) > kMinThrowVelocity) {
        velocity_ = velocity;
        setMotion(Motion::Throwing);
        return;
    }
    comeToRest();
}

void Scroller::onFrame(double passedSeconds)
{
    const double dt = std::max(0.0, passedSeconds);
    if (motion_ == Motion::Animating || motion_ == Motion::Throwing)
        FrameDemand::note();
    if (motion_ == Motion::Animating) {
        animationElapsed_ += dt;
        double r = animationTime_ > 0 ? std::min(1.0, animationElapsed_ / animationTime_) : 1;
        moveTo(animationFrom_ + (animationTo_ - animationFrom_) * transition_(r));
        if (r >= 1) {
            // Lands exactly on the target, whatever rounding the transition left in the last step.
            moveTo(animationTo_);
            comeToRest();
        }
        return;
    }
    if (motion_ != Motion::Throwing)
        return;
    const double max = maxScrollPosition();
    bool outside = position_ < 0 || position_ > max;
    // The factor applies per millisecond, so a frame of 16 ms multiplies the speed by its 16th
    // power and two frames of 8 ms slow it just as much.
    velocity_ *= std::pow(outside ? EDGE_DECELERATION : DECELERATION, dt * 1000);
    moveTo(position_ + velocity_ * dt);
    // Asked again because this step may have crossed an edge, which decides between springing back
    // and resting.
    outside = position_ < 0 || position_ > max;
    if (outside && std::abs(velocity_) < kSpringVelocity)
        animateTo(std::clamp(position_, 0.0, max), SPRING_TIME, Transitions::EASE_OUT);
    else if (!outside && std::abs(velocity_) < kStopVelocity)
        comeToRest();
}

void Scroller::onWheel(WheelEvent& event)
{
    // A wheel turned away from the user shows what lies above; one turned right, what
    // lies to the right.
    double delta = axis_ == Axis::Horizontal ? event.deltaX() : -event.deltaY();
    // A wheel step that is not used is left unstopped, so it can travel on to other listeners.
    if (paging_ || !scrollingEnabled_ || motion_ == Motion::Dragging || delta == 0)
        return;
    event.stopPropagation();
    // Quick wheel steps add up: at 40 on the way to 100, the next step counts from 100, not from
    // 40.
    double from = motion_ == Motion::Animating ? animationTo_ : position_;
    animateTo(std::clamp(from + delta * WHEEL_STEP, 0.0, maxScrollPosition()), WHEEL_TIME, Transitions::EASE_OUT);
}

void Scroller::onTouch(TouchEvent& event)
{
    auto tracked = std::find_if(event.touches().begin(), event.touches().end(),
                                [this](const auto& t) { return t->id() == touchId_; });
    if (touchId_ >= 0 && (tracked == event.touches().end() || (*tracked)->phase() == TouchPhase::Began)) {
        // The finger lifted where its end did not reach us (its target left the
        // content), and it or another is down again: let go of the old one.
        touchId_ = -1;
        if (motion_ == Motion::Dragging)
            release(0);
    }
    if (touchId_ < 0) {
        if (!scrollingEnabled_)
            return;
        Touch* began = event.getTouch(this, TouchPhase::Began);
        if (!began)
            return;
        touchId_ = began->id();
        touchStart_ = began->location(this);
        touchIgnored_ = false;
        touchScrolls_ = false;
        // The new gesture starts with no samples, so its release speed owes nothing to the one
        // before.
        sampleCount_ = nextSample_ = 0;
        if (motion_ == Motion::Throwing || motion_ == Motion::Animating) {
            // Caught in motion: the finger holds the content where it is.
            began->claimForGesture();
            touchScrolls_ = true;
            setMotion(Motion::Dragging);
        }
        dragStartPosition_ = position_;
        samples_[nextSample_] = {began->timestamp(), along(touchStart_)};
        nextSample_ = (nextSample_ + 1) % samples_.size();
        sampleCount_ = 1;
        return;
    }
    Touch* touch = nullptr;
    for (const auto& t : event.touches())
        if (t->id() == touchId_ && t->isTouching(this))
            touch = t.get();
    if (!touch) {
        // The finger's touch is gone from this control's events (its target left).
        return;
    }
    Point now = touch->location(this);
    if (touch->phase() == TouchPhase::Moved && !touchIgnored_) {
        if (!touchScrolls_) {
            double alongMove = std::abs(along(now) - along(touchStart_));
            double acrossMove = std::abs(across(now) - across(touchStart_));
            // The direction stays open until the movement along one axis passes the threshold and
            // exceeds the other. Movement along the scrolling axis claims the touch; movement
            // across it makes this scroller ignore the finger until it lifts.
            if (alongMove > DRAG_THRESHOLD && alongMove > acrossMove) {
                touchScrolls_ = true;
                touch->claimForGesture();
                // From here on the content follows the finger without a jump.
                touchStart_ = now;
                dragStartPosition_ = position_;
                setMotion(Motion::Dragging);
            } else if (acrossMove > DRAG_THRESHOLD && acrossMove > alongMove) {
                touchIgnored_ = true;
            }
        }
        if (touchScrolls_) {
            double raw = dragStartPosition_ - (along(now) - along(touchStart_));
            double max = maxScrollPosition();
            // Only the part beyond an edge is scaled. It is worked out from the raw position each
            // time, so the damping does not build up from move to move and a finger going back
            // retraces the same path.
            double shown = raw < 0 ? raw * ELASTICITY : raw > max ? max + (raw - max) * ELASTICITY : raw;
            moveTo(shown);
        }
        // Recorded even before the direction is decided, so a short, quick swipe has samples to
        // take its speed from.
        samples_[nextSample_] = {touch->timestamp(), along(now)};
        nextSample_ = (nextSample_ + 1) % samples_.size();
        sampleCount_ = std::min(sampleCount_ + 1, samples_.size());
    } else if (touch->phase() == TouchPhase::Ended) {
        touchId_ = -1;
        // A finger that stopped before it lifted throws nothing.
        samples_[nextSample_] = {touch->timestamp(), along(now)};
        nextSample_ = (nextSample_ + 1) % samples_.size();
        sampleCount_ = std::min(sampleCount_ + 1, samples_.size());
        // A tap or a swipe across never took hold of the content, so there is nothing to release.
        if (touchScrolls_)
            release(releaseVelocity());
    }
}

} // namespace ui

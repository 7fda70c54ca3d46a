/*
 * Turns queued finger and mouse input into touches and sends them out as touch events. Input calls
 * only append to the queue; advanceTime cuts it into rounds that hold each finger at most once,
 * and each round updates the touches, collects the targets concerned and dispatches to them. Ended
 * touches leave the list after their round. A finger in discarded_ is ignored until it lifts or
 * begins anew. Events refer to the live touch list, so a cancel requested during dispatch waits
 * until the round is over.
 */
#include "platform/display/input/TouchProcessor.h"

#include "platform/display/input/TouchEvent.h"
#include "platform/display/scene/Stage.h"

#include <algorithm>
#include <cmath>

namespace display {

namespace {
constexpr double kMultiTapTime = 0.3;      // seconds between taps that count together
constexpr double kMultiTapDistance = 25;   // points between them
} // namespace

TouchProcessor::TouchProcessor(Stage& stage) : stage_(stage) {}

void TouchProcessor::setModifiers(bool shift, bool ctrl)
{
    // The mirror finger starts and ends only when ctrl changes, so the old state is kept for
    // comparison.
    bool wasCtrl = ctrl_;
    shift_ = shift;
    ctrl_ = ctrl;
    if (!simulateMultitouch_ || !mouseDown_)
        return;
    if (ctrl && !wasCtrl && !mirrorDown_) {
        // The mirror finger is the mouse reflected through the stage's centre: on a stage 320
        // wide, x 100 gives 220.
        mirrorX_ = stage_.stageWidth() - mouseX_;
        mirrorY_ = stage_.stageHeight() - mouseY_;
        mirrorDown_ = true;
        enqueue(MIRROR_ID, TouchPhase::Began, mirrorX_, mirrorY_);
    } else if (!ctrl && wasCtrl && mirrorDown_) {
        mirrorDown_ = false;
        enqueue(MIRROR_ID, TouchPhase::Ended, mirrorX_, mirrorY_);
    }
}

void TouchProcessor::enqueue(int id, TouchPhase phase, double x, double y)
{
    queue_.push_back({id, phase, x, y});
}

void TouchProcessor::enqueueMouse(TouchPhase phase, double x, double y)
{
    // Taken before the stored position is overwritten; the shift case below needs the distance
    // moved.
    double dx = x - mouseX_, dy = y - mouseY_;
    mouseX_ = x;
    mouseY_ = y;
    if (phase == TouchPhase::Began)
        mouseDown_ = true;
    else if (phase == TouchPhase::Ended)
        mouseDown_ = false;
    enqueue(MOUSE_ID, phase, x, y);
    if (!simulateMultitouch_ || phase == TouchPhase::Hover)
        return;
    if (phase == TouchPhase::Began && ctrl_) {
        mirrorX_ = stage_.stageWidth() - x;
        mirrorY_ = stage_.stageHeight() - y;
        mirrorDown_ = true;
        enqueue(MIRROR_ID, TouchPhase::Began, mirrorX_, mirrorY_);
    } else if (phase == TouchPhase::Moved && mirrorDown_) {
        // With shift both fingers move in parallel, otherwise the mirror is reflected anew. On a
        // stage 320 wide, a mouse going from 100 to 110 takes the mirror from 220 to 230 with
        // shift, to 210 without.
        if (shift_) {
            mirrorX_ += dx;
            mirrorY_ += dy;
        } else {
            mirrorX_ = stage_.stageWidth() - x;
            mirrorY_ = stage_.stageHeight() - y;
        }
        enqueue(MIRROR_ID, TouchPhase::Moved, mirrorX_, mirrorY_);
    } else if (phase == TouchPhase::Ended && mirrorDown_) {
        mirrorDown_ = false;
        enqueue(MIRROR_ID, TouchPhase::Ended, mirrorX_, mirrorY_);
    }
}

void TouchProcessor::reset()
{
    // Everything is dropped silently: no touch gets an Ended event here.
    queue_.clear();
    touches_.clear();
    discarded_.clear();
    mouseDown_ = mirrorDown_ = false;
}

std::shared_ptr<Touch> TouchProcessor::find(int id) const
{
    for (auto& t : touches_)
        if (t->id_ == id)
            return t;
    return nullptr;
}

std::shared_ptr<DisplayObject> TouchProcessor::hitTest(double x, double y) const
{
    DisplayObject* hit = stage_.hitTest({x, y});
    return hit ? hit->retained() : nullptr;
}

bool TouchProcessor::isInMargin(double x, double y) const
{
    // A point exactly on a margin's border still counts as inside the stage area.
    return y < margins_.top || y > stage_.stageHeight() - margins_.bottom || x < margins_.left ||
           x > stage_.stageWidth() - margins_.right;
}

bool TouchProcessor::anotherFingerIsDown(int id) const
{
    // Discarded fingers are not in touches_, so they do not count as down.
    return std::any_of(touches_.begin(), touches_.end(), [id](const std::shared_ptr<Touch>& t) {
        return t->id_ != id && t->phase_ != TouchPhase::Hover && t->phase_ != TouchPhase::Ended;
    });
}

bool TouchProcessor::isBusy() const
{
    return !queue_.empty() || std::any_of(touches_.begin(), touches_.end(), [](const auto& touch) {
        return touch->phase() != TouchPhase::Hover && touch->phase() != TouchPhase::Ended;
    });
}

void TouchProcessor::advanceTime(double passedSeconds)
{
    elapsed_ += passedSeconds;
    while (!queue_.empty()) {
        // A round takes queued changes until a finger comes a second time.
        roundIds_.clear();
        // Moves of fingers 1 and 2 followed by the end of 1 make two rounds, {1, 2} and {1}.
        // Without the split, a quick begin and end within one frame would overwrite each other's
        // phase before listeners saw them.
        std::size_t count = 0;
        while (count < queue_.size() &&
               std::find(roundIds_.begin(), roundIds_.end(), queue_[count].id) == roundIds_.end())
            roundIds_.push_back(queue_[count++].id);
        processRound(count);
        // Erased only after the round: input that listeners enqueue meanwhile goes to the back, so
        // the first count entries are still the ones processed.
        queue_.erase(queue_.begin(), queue_.begin() + std::ptrdiff_t(count));
        if (cancelRequested_) {
            cancelRequested_ = false;
            cancelTouches();
        }
    }
}

void TouchProcessor::processRound(std::size_t count)
{
    roundTargets_.clear();
    // A finger without input in this round must not repeat its last phase. A hovering mouse keeps
    // Hover, as it is not down.
    for (auto& t : touches_)
        if (t->phase_ != TouchPhase::Hover)
            t->phase_ = TouchPhase::Stationary;

    for (std::size_t i = 0; i < count; ++i) {
        const Queued q = queue_[i];
        auto discarded = std::find(discarded_.begin(), discarded_.end(), q.id);
        if (discarded != discarded_.end()) {
            // The rest of a discarded finger's input is swallowed; its Ended is too, but lifts the
            // block.
            if (q.phase != TouchPhase::Began) {
                if (q.phase == TouchPhase::Ended)
                    discarded_.erase(discarded);
                continue;
            }
            discarded_.erase(discarded);  // a new touch of that finger
        }
        auto touch = find(q.id);
        // A new finger and a hovering mouse being pressed share this path, since both need a fresh
        // target and start position.
        if (!touch || (q.phase == TouchPhase::Began && touch->phase_ == TouchPhase::Hover)) {
            if (q.phase != TouchPhase::Began && q.phase != TouchPhase::Hover)
                continue;  // a finger we never saw begin
            if (q.phase == TouchPhase::Began &&
                (isInMargin(q.x, q.y) || (!multitouchEnabled_ && anotherFingerIsDown(q.id)))) {
                // The mark matters for a hovering mouse: its touch still exists, so later moves
                // would otherwise turn it into a pressed one.
                discarded_.push_back(q.id);
                continue;
            }
            if (touch) {
                // The hovering mouse goes down: the hovered object loses its hover.
                if (auto old = touch->targetPtr())
                    roundTargets_.push_back(old);
            } else {
                touch = std::make_shared<Touch>(q.id);
                touches_.push_back(touch);
            }
            touch->phase_ = q.phase;
            touch->cancelled_ = false;
            // Previous and current position start equal, so the first movement is zero.
            touch->globalX_ = touch->previousGlobalX_ = q.x;
            touch->globalY_ = touch->previousGlobalY_ = q.y;
            touch->target_ = hitTest(q.x, q.y);
            if (q.phase == TouchPhase::Began) {
                // Each begin is compared with the one before it, not with the first: begins at
                // 1.0, 1.2 and 1.4 seconds in one place count 1, 2, 3, and another at 1.8 starts
                // again at 1.
                bool again = lastTapTime_ >= 0 && elapsed_ - lastTapTime_ < kMultiTapTime &&
                             std::hypot(q.x - lastTapX_, q.y - lastTapY_) < kMultiTapDistance;
                touch->tapCount_ = again ? lastTapCount_ + 1 : 1;
                lastTapCount_ = touch->tapCount_;
                lastTapTime_ = elapsed_;
                lastTapX_ = q.x;
                lastTapY_ = q.y;
            }
        } else {
            if (q.phase == TouchPhase::Began)
                continue;  // began twice: keep the touch as it is
            touch->previousGlobalX_ = touch->globalX_;
            touch->previousGlobalY_ = touch->globalY_;
            touch->globalX_ = q.x;
            touch->globalY_ = q.y;
            // Only hovering looks for a new target; a pressed finger keeps the one it began on.
            // When the target changes, the old one is listed too, so that it hears that the mouse
            // left.
            if (q.phase == TouchPhase::Hover) {
                auto now = hitTest(q.x, q.y);
                auto old = touch->targetPtr();
                if (now != old) {
                    if (old)
                        roundTargets_.push_back(old);
                    touch->target_ = now;
                }
            }
            touch->phase_ = q.phase;
        }
        touch->timestamp_ = elapsed_;
        if (auto target = touch->targetPtr())
            roundTargets_.push_back(target);
    }
    dispatchRound();
    // Removed after dispatching, so listeners still find the touch in its Ended phase.
    std::erase_if(touches_, [](const std::shared_ptr<Touch>& t) { return t->phase_ == TouchPhase::Ended; });
}

void TouchProcessor::dispatchRound()
{
    if (roundTargets_.empty())
        return;
    dispatching_ = true;
    // The event lists the touches as they are now; a listener that cancels touches
    // takes effect after the round.
    std::vector<const DisplayObject*> visited;
    // The visited list is shared by all targets of the round, so a target already reached by
    // bubbling from another one is skipped.
    for (std::size_t i = 0; i < roundTargets_.size(); ++i) {
        auto& target = roundTargets_[i];
        if (std::find(visited.begin(), visited.end(), target.get()) != visited.end())
            continue;
        TouchEvent event(touches_, elapsed_, shift_, ctrl_);
        target->bubbleEvent(event, visited);
    }
    dispatching_ = false;
    roundTargets_.clear();
}

void TouchProcessor::cancelTouches()
{
    // Ending touches now would change the list the current event refers to; advanceTime repeats
    // the call after the round.
    if (dispatching_) {
        cancelRequested_ = true;
        return;
    }
    queue_.clear();
    mirrorDown_ = false;
    roundTargets_.clear();
    for (auto& t : touches_) {
        // A hovering mouse is ended without being cancelled or discarded, so its next hover input
        // starts a new touch.
        if (t->phase_ != TouchPhase::Hover) {
            t->cancelled_ = true;
            // The finger is still down: what the platform reports of it until it lifts
            // belongs to the cancelled touch.
            discarded_.push_back(t->id_);
        }
        t->phase_ = TouchPhase::Ended;
        t->timestamp_ = elapsed_;
        if (auto target = t->targetPtr())
            roundTargets_.push_back(target);
    }
    // Listeners need the ended touches in the list, so it is cleared only after the dispatch.
    dispatchRound();
    touches_.clear();
}

} // namespace display

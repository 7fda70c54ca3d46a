/*
 * Counts clock time up to the delay, calls the function and starts over while repeats remain.
 */
#include "platform/display/anim/DelayedCall.h"

#include <algorithm>

namespace display {

DelayedCall::DelayedCall(std::function<void()> fn, double delaySeconds, int repeatCount)
    : fn_(std::move(fn)), delay_(std::max(0.0, delaySeconds)), repeatCount_(std::max(0, repeatCount))
{
}

void DelayedCall::advanceTime(double passedSeconds)
{
    if (finished_)
        return;
    double previous = current_;
    current_ = std::min(delay_, current_ + passedSeconds);
    if (previous >= delay_ && delay_ > 0)
        return;
    if (current_ < delay_)
        return;
    if (repeatCount_ == 0 || repeatCount_ > 1) {
        if (repeatCount_ > 1)
            --repeatCount_;
        // Time beyond the delay goes into the next round: repeating forever with delay 1, an
        // advance of 2.5 calls twice and leaves current_ at 0.5.
        double carry = previous + passedSeconds - delay_;
        current_ = 0;
        fn_();
        if (!finished_ && delay_ > 0 && carry > 0)
            advanceTime(carry);
    } else {
        finished_ = true;
        fn_();
    }
}

} // namespace display

/*
 * Turns a rest time and a total time into the width of a quad. The setters store their value and
 * go through redraw, which alone computes the drawn length, so the length and the position stay in
 * step with the four stored values.
 */
#include "game/level/TimeBar.h"

#include "platform/display/scene/Stage.h"

#include <algorithm>
#include <cmath>

namespace game {

TimeBar::TimeBar(double totalTime, double left, double right)
    : Quad(0, BAR_HEIGHT), total_(totalTime), rest_(totalTime), left_(left), right_(right)
{
    setY(-BAR_HEIGHT / 2);
    setTouchable(false);
    // Whole pixels depend on the screen's density, known once on a stage.
    onStage_ = addEventListener(display::Event::ADDED_TO_STAGE, [this](display::Event&) { redraw(); });
    redraw();
}

void TimeBar::setTotalTime(double value)
{
    total_ = value;
    rest_ = std::min(total_, rest_);
    redraw();
}

void TimeBar::setRestTime(double value)
{
    // The inner max keeps the upper bound from falling below 0 when the total is negative, as
    // std::clamp requires.
    double clamped = std::clamp(value, 0.0, std::max(total_, 0.0));
    if (clamped == rest_)
        return;
    rest_ = clamped;
    redraw();
}

void TimeBar::setLeft(double value)
{
    if (value == left_)
        return;
    left_ = value;
    redraw();
}

void TimeBar::setRight(double value)
{
    if (value == right_)
        return;
    right_ = value;
    redraw();
}

void TimeBar::redraw()
{
    double pixelsPerPoint = stage() ? stage()->contentScaleFactor() : 1;
    double length = total_ > 0 ? rest_ / total_ * (right_ - left_) : 0;
    // With 2 pixels per point, 30 of 90 s over a span of 200 points gives 66.67 points, or 133.3
    // pixels, cut to 133 and drawn as 66.5 points.
    length_ = std::max(0.0, std::floor(length * pixelsPerPoint) / pixelsPerPoint);
    setX(left_);
    resize(length_, BAR_HEIGHT);
}

} // namespace game

/*
 * Adds five named curves to the display library's transitions, each a function of the tween's
 * progress r from 0 to 1.
 */
#include "game/kit/Animations.h"

#include "platform/display/anim/Transitions.h"

#include <cmath>
#include <numbers>

namespace game {

void Animations::registerTransitions()
{
    using display::Transitions;
    constexpr double pi = std::numbers::pi;
    Transitions::registerTransition(JUMP, [](double r) { return std::sin(pi * r); });
    // Gives 1 at r = 1/6, -1 at 1/2 and 1 again at 5/6.
    Transitions::registerTransition(SHAKE_3X, [](double r) { return std::sin(3 * pi * r); });
    Transitions::registerTransition(SINUS, [](double r) { return std::sin(2 * pi * r); });
    Transitions::registerTransition(EASE_IN_SINE, [](double r) { return 1 - std::cos(r * pi / 2); });
    Transitions::registerTransition(EASE_OUT_SINE, [](double r) { return std::sin(r * pi / 2); });
}

} // namespace game

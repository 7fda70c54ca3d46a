/*
 * Maps names to easing curves, which turn progress r from 0 to 1 into the share of the way
 * covered. The plain curves are small functions, and combine() joins two of them into one.
 * standard() lists the built-in set, and registry() holds the one shared table that lookups,
 * registrations and reset() work on.
 */
#include "platform/display/anim/Transitions.h"

#include <cassert>
#include <cmath>
#include <map>
#include <numbers>

namespace display {

namespace {
constexpr double pi = std::numbers::pi;

double linear(double r) { return r; }
double easeIn(double r) { return r * r * r; }
double easeOut(double r)
{
    double i = r - 1;
    return i * i * i + 1;
}
// Backs away before it goes forward: at r = 0.5 the result is about -0.09, so callers must cope
// with values outside 0 to 1.
double easeInBack(double r)
{
    constexpr double s = 1.70158;
    return r * r * ((s + 1) * r - s);
}
double easeOutBack(double r)
{
    constexpr double s = 1.70158;
    double i = r - 1;
    return i * i * ((s + 1) * i + s) + 1;
}
double easeInElastic(double r)
{
    // The formula misses the start slightly, giving about -0.0005 at r = 0, so both ends are
    // returned exactly.
    if (r == 0 || r == 1)
        return r;
    constexpr double p = 0.3, s = p / 4;
    double i = r - 1;
    return -std::pow(2.0, 10 * i) * std::sin((i - s) * (2 * pi) / p);
}
double easeOutElastic(double r)
{
    if (r == 0 || r == 1)
        return r;
    constexpr double p = 0.3, s = p / 4;
    return std::pow(2.0, -10 * r) * std::sin((r - s) * (2 * pi) / p) + 1;
}
double easeOutBounce(double r)
{
    // Four parabola pieces that meet at 1: at r = 1 / p the first gives 1 and the second 0.25 +
    // 0.75. The added constants are the low points of the later bounces.
    constexpr double s = 7.5625, p = 2.75;
    if (r < 1 / p)
        return s * r * r;
    if (r < 2 / p) {
        r -= 1.5 / p;
        return s * r * r + 0.75;
    }
    if (r < 2.5 / p) {
        r -= 2.25 / p;
        return s * r * r + 0.9375;
    }
    r -= 2.625 / p;
    return s * r * r + 0.984375;
}
double easeInBounce(double r) { return 1 - easeOutBounce(1 - r); }

// The combined curves run the first curve over the first half and the second over
// the second half, each squeezed to half the way.
Transition combine(double (*first)(double), double (*second)(double))
{
    // With easeIn then easeOut, r = 0.25 gives 0.5 * 0.125 = 0.0625, and r = 0.75 gives 0.5 *
    // 0.875 + 0.5 = 0.9375.
    return [first, second](double r) {
        return r < 0.5 ? 0.5 * first(r * 2) : 0.5 * second(r * 2 - 1) + 0.5;
    };
}

std::map<std::string, Transition, std::less<>> standard()
{
    return {
        {Transitions::LINEAR, linear},
        {Transitions::EASE_IN, easeIn},
        {Transitions::EASE_OUT, easeOut},
        {Transitions::EASE_IN_OUT, combine(easeIn, easeOut)},
        {Transitions::EASE_OUT_IN, combine(easeOut, easeIn)},
        {Transitions::EASE_IN_BACK, easeInBack},
        {Transitions::EASE_OUT_BACK, easeOutBack},
        {Transitions::EASE_IN_OUT_BACK, combine(easeInBack, easeOutBack)},
        {Transitions::EASE_OUT_IN_BACK, combine(easeOutBack, easeInBack)},
        {Transitions::EASE_IN_ELASTIC, easeInElastic},
        {Transitions::EASE_OUT_ELASTIC, easeOutElastic},
        {Transitions::EASE_IN_OUT_ELASTIC, combine(easeInElastic, easeOutElastic)},
        {Transitions::EASE_OUT_IN_ELASTIC, combine(easeOutElastic, easeInElastic)},
        {Transitions::EASE_IN_BOUNCE, easeInBounce},
        {Transitions::EASE_OUT_BOUNCE, easeOutBounce},
        {Transitions::EASE_IN_OUT_BOUNCE, combine(easeInBounce, easeOutBounce)},
        {Transitions::EASE_OUT_IN_BOUNCE, combine(easeOutBounce, easeInBounce)},
    };
}

std::map<std::string, Transition, std::less<>>& registry()
{
    // Built at the first call, so it is ready even for a lookup made while other statics
    // initialise.
    static auto r = standard();
    return r;
}
} // namespace

const Transition& Transitions::get(std::string_view name)
{
    auto& r = registry();
    auto it = r.find(name);
    if (it != r.end())
        return it->second;
    // Stops a build with asserts; with NDEBUG an unknown name falls back to the linear curve.
    assert(!"Transitions::get: unknown transition");
    return r.find(LINEAR)->second;
}

bool Transitions::has(std::string_view name)
{
    return registry().count(name) > 0;
}

void Transitions::registerTransition(const std::string& name, Transition transition)
{
    // Overwrites a curve already under that name, a standard one included.
    registry()[name] = std::move(transition);
}

void Transitions::reset()
{
    // Replaces the whole table: added names go, and references obtained from get() earlier are no
    // longer valid.
    registry() = standard();
}

} // namespace display

#pragma once

#include <functional>
#include <string>
#include <string_view>

// Named tween curves: each maps a tween's progress r (0..1) to the share of the way
// from the start value to the end value (1 at the end for the standard curves; curves
// like "jump" return to 0). The standard curves are always there; the game registers
// its own at start-up (Animations.registerTransitions). Asking for an unknown name is
// a programming error: debug builds assert, release builds use "linear".
//
// The registry is class-level, on the loop thread; reset() drops custom curves (tests).

namespace display {

using Transition = std::function<double(double ratio)>;

class Transitions {
public:
    static constexpr const char* LINEAR = "linear";
    static constexpr const char* EASE_IN = "easeIn";
    static constexpr const char* EASE_OUT = "easeOut";
    static constexpr const char* EASE_IN_OUT = "easeInOut";
    static constexpr const char* EASE_OUT_IN = "easeOutIn";
    static constexpr const char* EASE_IN_BACK = "easeInBack";
    static constexpr const char* EASE_OUT_BACK = "easeOutBack";
    static constexpr const char* EASE_IN_OUT_BACK = "easeInOutBack";
    static constexpr const char* EASE_OUT_IN_BACK = "easeOutInBack";
    static constexpr const char* EASE_IN_ELASTIC = "easeInElastic";
    static constexpr const char* EASE_OUT_ELASTIC = "easeOutElastic";
    static constexpr const char* EASE_IN_OUT_ELASTIC = "easeInOutElastic";
    static constexpr const char* EASE_OUT_IN_ELASTIC = "easeOutInElastic";
    static constexpr const char* EASE_IN_BOUNCE = "easeInBounce";
    static constexpr const char* EASE_OUT_BOUNCE = "easeOutBounce";
    static constexpr const char* EASE_IN_OUT_BOUNCE = "easeInOutBounce";
    static constexpr const char* EASE_OUT_IN_BOUNCE = "easeOutInBounce";

    static const Transition& get(std::string_view name);
    static bool has(std::string_view name);
    static void registerTransition(const std::string& name, Transition transition);
    static void reset();
};

} // namespace display

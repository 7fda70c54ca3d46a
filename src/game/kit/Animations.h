#pragma once

// The game's own tween curves, registered by name at start-up so that views can ask
// for them like the standard ones:
//   "jump"        sin(pi r): out to the end value and back
//   "shake3x"     sin(3 pi r): out, back past the start, out again, ending at the start
//   "sinus"       sin(2 pi r): one full wave, ending at the start
//   "easeInSine"  1 - cos(r pi / 2): slow start
//   "easeOutSine" sin(r pi / 2): slow end

namespace game {

class Animations {
public:
    static constexpr const char* JUMP = "jump";
    static constexpr const char* SHAKE_3X = "shake3x";
    static constexpr const char* SINUS = "sinus";
    static constexpr const char* EASE_IN_SINE = "easeInSine";
    static constexpr const char* EASE_OUT_SINE = "easeOutSine";

    static void registerTransitions();
};

} // namespace game

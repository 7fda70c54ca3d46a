/*
 * Checks the easing curves the game adds to the display library's transition table, first as plain
 * functions and then through a juggler tween. The table is static, so each test registers the
 * curves before use and resets the table at its end.
 */
#include "game/kit/Animations.h"
#include "platform/display/anim/Juggler.h"
#include "platform/display/anim/Transitions.h"
#include "platform/display/scene/Quad.h"

#include <gtest/gtest.h>

#include <cmath>

using display::Transitions;
using game::Animations;

TEST(Animations, TheGamesCurvesAtStartMiddleAndEnd)
{
    Animations::registerTransitions();
    struct Case {
        const char* name;
        double start, middle, end;
    };
    const Case cases[] = {
        {"jump", 0, 1, 0},
        {"shake3x", 0, -1, 0},
        {"sinus", 0, 0, 0},
        {"easeInSine", 0, 1 - std::cos(M_PI / 4), 1},
        {"easeOutSine", 0, std::sin(M_PI / 4), 1},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Transitions::has(c.name)) << c.name;
        const auto& f = Transitions::get(c.name);
        EXPECT_NEAR(f(0), c.start, 1e-9) << c.name;
        EXPECT_NEAR(f(0.5), c.middle, 1e-9) << c.name;
        EXPECT_NEAR(f(1), c.end, 1e-9) << c.name;
    }
    // The curve is zero at all three points of the table, just like a constant, so its peak at a
    // quarter is checked too.
    EXPECT_NEAR(Transitions::get("sinus")(0.25), 1, 1e-9);
    Transitions::reset();
}

TEST(Animations, JumpOnAScaleEndsWhereItStarted)
{
    Animations::registerTransitions();
    display::Juggler juggler;
    auto label = std::make_shared<display::Quad>(10, 10);
    juggler.tween(label, 0.5, Animations::JUMP)->scaleTo(1.15);
    // Half of the 0.5 s tween is where the curve reaches 1, so the scale stands fully at 1.15; at
    // the end the curve is back at 0 and so the scale is 1 again.
    juggler.advanceTime(0.25);
    EXPECT_NEAR(label->scaleX(), 1.15, 1e-9);
    juggler.advanceTime(0.25);
    EXPECT_NEAR(label->scaleX(), 1, 1e-9);
    Transitions::reset();
}

/*
 * Exercises easing curves, tweens and the Juggler on a clock moved by hand. A test adds tweens or
 * delayed calls to a Juggler, and advanceTime() carries them forward; values, callbacks and the
 * number of objects left are then compared. Since nothing moves between advances, the step lengths
 * fix every result, and steps ending exactly on a boundary check which side it belongs to.
 */
#include "platform/display/anim/Juggler.h"
#include "platform/display/anim/Transitions.h"
#include "platform/display/scene/Quad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace display;

TEST(Transitions, EveryStandardCurveAtStartMiddleAndEnd)
{
    struct Case {
        const char* name;
        // The curve's value at ratio 0.5: easeIn cubes it to 0.125 and easeOut mirrors that to 1 -
        // 0.125 = 0.875. The back and elastic curves may leave the range from 0 to 1.
        double middle;
    };
    // The middle values worked out by hand from each curve's formula.
    const Case cases[] = {
        {"linear", 0.5},          {"easeIn", 0.125},           {"easeOut", 0.875},
        {"easeInOut", 0.5},       {"easeOutIn", 0.5},          {"easeInBack", -0.0876975},
        {"easeOutBack", 1.0876975}, {"easeInOutBack", 0.5},    {"easeOutInBack", 0.5},
        {"easeInElastic", -0.015625}, {"easeOutElastic", 1.015625}, {"easeInOutElastic", 0.5},
        {"easeOutInElastic", 0.5}, {"easeInBounce", 0.234375}, {"easeOutBounce", 0.765625},
        {"easeInOutBounce", 0.5}, {"easeOutInBounce", 0.5},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Transitions::has(c.name)) << c.name;
        const Transition& f = Transitions::get(c.name);
        EXPECT_NEAR(f(0), 0, 1e-9) << c.name;
        EXPECT_NEAR(f(0.5), c.middle, 1e-6) << c.name;
        EXPECT_NEAR(f(1), 1, 1e-9) << c.name;
    }
    // The combined curves pass their halves' quarter points.
    EXPECT_NEAR(Transitions::get("easeInOut")(0.25), 0.5 * 0.125, 1e-9);
    // At 0.75 the second half is half done, so it contributes easeIn(0.5) = 0.125, scaled by 0.5
    // and raised by 0.5 to 0.5625.
    EXPECT_NEAR(Transitions::get("easeOutIn")(0.75), 0.5 + 0.5 * 0.125, 1e-9);
}

TEST(Transitions, CustomCurvesRegisterByNameAndResetDropsThem)
{
    Transitions::registerTransition("half", [](double r) { return r / 2; });
    EXPECT_DOUBLE_EQ(Transitions::get("half")(1), 0.5);
    // Registered curves are shared by all users of Transitions, so the reset also keeps this one
    // out of later tests.
    Transitions::reset();
    EXPECT_FALSE(Transitions::has("half"));
    EXPECT_TRUE(Transitions::has("easeOutBounce"));
}

TEST(Tween, DelayStartValuesAndCallbacks)
{
    Juggler juggler;
    auto quad = std::make_shared<Quad>(10, 10);
    std::vector<std::string> calls;
    auto tween = juggler.tween(quad, 1.0);
    tween->animate(DisplayProperty::X, 100)
        .setDelay(0.5)
        .onStart([&] { calls.push_back("start at " + std::to_string(int(quad->x()))); })
        .onComplete([&] { calls.push_back("complete"); });
    juggler.advanceTime(0.25);
    quad->setX(20);  // moved before the tween starts: the tween starts from here
    juggler.advanceTime(0.25);
    EXPECT_TRUE(calls.empty());
    // The delay was used up exactly by the two steps before, without starting the tween. This step
    // starts it and covers half of the way from 20 to 100, which is 60.
    juggler.advanceTime(0.5);
    EXPECT_NEAR(quad->x(), 60, 1e-9);
    EXPECT_EQ(calls, (std::vector<std::string>{"start at 20"}));
    juggler.advanceTime(0.75);  // past the end
    EXPECT_DOUBLE_EQ(quad->x(), 100);
    EXPECT_EQ(calls.back(), "complete");
    EXPECT_TRUE(tween->isFinished());
    EXPECT_EQ(juggler.size(), 0u);
}

TEST(Tween, RepeatReverseAndRepeatDelay)
{
    Juggler juggler;
    double value = 0;
    int repeats = 0, completes = 0;
    auto tween = juggler.tween(&value, 1.0);
    // A count of 2 means two runs in all, one out and one back, so there is a single repeat and
    // completion comes only after the way back.
    tween->animate(value, 10).setRepeatCount(2).setReverse(true).setRepeatDelay(0.5);
    tween->onRepeat([&] { ++repeats; }).onComplete([&] { ++completes; });
    juggler.advanceTime(1.0);
    EXPECT_DOUBLE_EQ(value, 10);
    EXPECT_EQ(repeats, 1);
    juggler.advanceTime(0.5);  // the repeat delay
    EXPECT_DOUBLE_EQ(value, 10);
    juggler.advanceTime(0.25);
    EXPECT_DOUBLE_EQ(value, 7.5);  // going back
    juggler.advanceTime(1.0);
    EXPECT_DOUBLE_EQ(value, 0);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(repeats, 1);
}

TEST(Tween, ForeverRepeatsCarryTimeIntoTheNextRun)
{
    Juggler juggler;
    double value = 0;
    juggler.tween(&value, 1.0)->animate(value, 1).setRepeatCount(0);
    // A count of 0 repeats without end. Two whole runs fit into 2.25 s, and the remaining 0.25 s
    // already belongs to the third.
    juggler.advanceTime(2.25);
    EXPECT_NEAR(value, 0.25, 1e-9);
    EXPECT_EQ(juggler.size(), 1u);
}

TEST(Tween, ChainedTweensRunOneAfterAnother)
{
    Juggler juggler;
    auto quad = std::make_shared<Quad>(10, 10);
    // Not added to the juggler here: the first tween's completion brings it in. The step of
    // exactly 1 s leaves no time over, so y is still 0 then.
    auto second = std::make_shared<Tween>(quad, 1.0);
    second->animate(DisplayProperty::Y, 50);
    juggler.tween(quad, 1.0)->animate(DisplayProperty::X, 10).setNextTween(second);
    juggler.advanceTime(1.0);
    EXPECT_DOUBLE_EQ(quad->x(), 10);
    EXPECT_DOUBLE_EQ(quad->y(), 0);
    EXPECT_TRUE(juggler.contains(second.get()));
    juggler.advanceTime(0.5);
    EXPECT_DOUBLE_EQ(quad->y(), 25);
}

namespace {
// A game object with its own number and a counter behind a getter and a setter.
struct Counter {
    double shown = 0;
    int count = 0;
    int value() const { return count; }
    void setValue(int v) { count = v; }
};
} // namespace

TEST(Tween, PlainMembersGetterSetterPairsAndIntegers)
{
    Juggler juggler;
    Counter counter;
    // One tween drives both properties with the same eased ratio, 0.125 at half time: 125 of 1000
    // for the member and 1.25 of 10 for the integer.
    juggler.tween(&counter, 1.0, "easeIn")
        ->animate(counter.shown, 1000)
        .animate({&counter, &Counter::value, &Counter::setValue}, 10);
    juggler.advanceTime(0.5);
    EXPECT_DOUBLE_EQ(counter.shown, 125);
    EXPECT_EQ(counter.count, 1);  // 1.25 rounds to 1
    // Removing drops the tween where it stands, unlike completing, so the value stays at 125.
    juggler.removeTweens(&counter);
    juggler.advanceTime(0.5);
    EXPECT_DOUBLE_EQ(counter.shown, 125);
}

TEST(Tween, CompleteJumpsToTheEndAndGoneTargetsStopQuietly)
{
    Juggler juggler;
    auto quad = std::make_shared<Quad>(10, 10);
    bool completed = false;
    auto fade = juggler.tween(quad, 2.0);
    fade->fadeTo(0).onComplete([&] { completed = true; });
    juggler.advanceTime(0.5);
    fade->complete();
    EXPECT_DOUBLE_EQ(quad->alpha(), 0);
    EXPECT_TRUE(completed);

    // Every tween of one target at once; another target's goes on.
    auto moved = std::make_shared<Quad>(10, 10);
    int ends = 0;
    juggler.tween(moved, 1.0)->moveTo(40, 0).onComplete([&] { ++ends; });
    juggler.tween(moved, 3.0)->scaleTo(2).onComplete([&] { ++ends; });
    juggler.tween(quad, 1.0)->fadeTo(1);
    juggler.completeTweens(moved.get());
    EXPECT_EQ(moved->x(), 40);
    EXPECT_EQ(moved->scaleX(), 2);
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(juggler.containsTweens(moved.get()));
    EXPECT_TRUE(juggler.containsTweens(quad.get()));
    // Clears the fade still running on quad, so that the size checked at the end depends on the
    // next tween alone.
    juggler.purge();

    auto other = std::make_shared<Quad>(10, 10);
    bool called = false;
    juggler.tween(other, 1.0)->moveTo(5, 5).onUpdate([&] { called = true; });
    // Releases the only owning pointer: the tween does not keep its target alive, and the next
    // advance drops it without an update.
    other.reset();
    juggler.advanceTime(0.5);
    EXPECT_FALSE(called);
    EXPECT_EQ(juggler.size(), 0u);
}

TEST(Tween, ColoursMoveThroughTheirComponents)
{
    Juggler juggler;
    auto track = std::make_shared<Quad>(10, 10, 0xE0E0E0);
    juggler.tween(track, 0.2)->colorTo(0x4CD964);
    juggler.advanceTime(0.1);
    // The + 1 rounds an odd sum up: green is (224 + 217) / 2 = 220.5 and becomes 221. Red and blue
    // have even sums.
    EXPECT_EQ(track->color(), Color::rgb((0xE0 + 0x4C + 1) / 2, (0xE0 + 0xD9 + 1) / 2, (0xE0 + 0x64) / 2));
    juggler.advanceTime(0.1);
    EXPECT_EQ(track->color(), 0x4CD964u);
    // An overshooting curve keeps every component in range.
    juggler.tween(track, 1.0, "easeOutBack")->colorTo(0xFFFFFF);
    // The curve stands at about 1.088 here, which would take red from 76 to about 271.
    juggler.advanceTime(0.5);
    EXPECT_EQ(Color::red(track->color()), 255);
}

TEST(Juggler, DelayedCallsNestedClocksAndChangesWhileAdvancing)
{
    Juggler outer;
    auto inner = std::make_shared<Juggler>();
    outer.add(inner);
    int calls = 0;
    inner->repeatCall(0.25, [&] { ++calls; }, 3);
    // The nested clock gets the same 0.6 s, enough for the calls at 0.25 and 0.5; the second
    // advance would allow more than one further call, but the limit of 3 holds.
    outer.advanceTime(0.6);
    EXPECT_EQ(calls, 2);
    outer.advanceTime(1.0);
    EXPECT_EQ(calls, 3);

    // A call that removes another and adds a third: the removed one never runs, the
    // added one first runs in the next advance.
    std::vector<std::string> order;
    // Declared ahead because the first call captures it by reference; it is filled in before the
    // clock moves.
    std::shared_ptr<DelayedCall> victim;
    outer.delayedCall(0.1, [&] {
        order.push_back("first");
        outer.remove(victim.get());
        outer.delayedCall(0, [&] { order.push_back("added"); });
    });
    victim = outer.delayedCall(0.1, [&] { order.push_back("victim"); });
    outer.advanceTime(0.1);
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
    outer.advanceTime(0.1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "added"}));

    outer.purge();
    EXPECT_EQ(outer.size(), 0u);
}

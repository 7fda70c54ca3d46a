/*
 * Runs the display framework against a fake window on a virtual-time loop at 60 frames a second,
 * so the tests can count frames and follow tweens without real waiting. The fixture tests build
 * the framework with make(), usually start it, let the loop run for some milliseconds and compare
 * the window's recorded counters before and after. The last test does the same with no window at
 * all. Expected counts come from the frame rate: 100 ms is about 6 frames, and lower bounds sit
 * slightly below that for a frame falling on the edge of a run.
 */
#include "FakeWindow.h"

#include "platform/display/framework/Framework.h"
#include "platform/display/input/KeyboardEvent.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/scene/Quad.h"

#include <gtest/gtest.h>

using namespace display;
using testsupport::FakeWindow;

namespace {
// Members are destroyed in reverse order, so the framework goes before the window and the loop it
// was given. Keep it declared last.
struct FrameworkFixture : ::testing::Test {
    platform::RunLoop loop{{platform::TimeMode::Virtual, 60}};
    FakeWindow window;
    std::unique_ptr<Framework> framework;

    // Builds the framework but doesn't start it. Options must be complete by now, as they are
    // handed to the constructor.
    void make(FrameworkOptions options = {320, 480})
    {
        framework = std::make_unique<Framework>([] { return std::make_shared<Container>(); }, &window, loop, options);
    }
};
} // namespace

TEST_F(FrameworkFixture, RootIsMadeInTheNextTurnAndScalesFollowTheViewport)
{
    make();
    bool created = false;
    // Registering after construction is early enough, because the root is only made once the loop
    // turns.
    framework->addEventListener(Event::ROOT_CREATED, [&](Event&) { created = true; });
    EXPECT_EQ(framework->root(), nullptr);
    loop.runOnce();
    EXPECT_TRUE(created);
    EXPECT_EQ(framework->stage().childAt(0).get(), framework->root());
    EXPECT_DOUBLE_EQ(framework->contentScaleFactor(), 2);  // 640 pixels for 320 points
    EXPECT_EQ(framework->drawableToStage(320, 480), Point(160, 240));
    EXPECT_EQ(Framework::current(), framework.get());
}

TEST_F(FrameworkFixture, UnchangedFramesAreSkipped)
{
    FrameworkOptions options{320, 480};
    options.skipUnchangedFrames = true;
    make(options);
    framework->start();
    loop.runFor(100);  // only the first frame has anything new; then frames stand
    EXPECT_EQ(window.device.renders, 1);
    // Taken once the first frame is out, so the following second, which would otherwise hold about
    // 60 frames, measures only idling.
    long frames = loop.statistics().frames, turns = loop.statistics().turns;
    loop.runFor(1000);
    EXPECT_EQ(loop.statistics().frames, frames);
    EXPECT_LE(loop.statistics().turns - turns, 2) << "the loop sleeps through to the end of the run";

    auto quad = framework->stage().addChild(std::make_shared<Quad>(10, 10));
    loop.runFor(1000.0 / 60);
    EXPECT_EQ(window.device.renders, 2);
    // A tween on the main clock changes something every frame.
    framework->juggler().tween(quad, 0.1)->moveTo(100, 0);
    // The 0.1 s tween spans about 6 frames on top of the 2 already rendered. The rest of the 200
    // ms lets it finish before the idle count below is taken.
    loop.runFor(200);
    EXPECT_GE(window.device.renders, 7);
    EXPECT_EQ(window.presents, window.device.renders);
    frames = loop.statistics().frames;
    loop.runFor(500);
    EXPECT_LE(loop.statistics().frames - frames, 1) << "the frame after the tween's last finds nothing new";

    framework->setSkipUnchangedFrames(false);
    int before = window.device.renders;
    loop.runFor(100);
    EXPECT_GE(window.device.renders - before, 5);
}

TEST_F(FrameworkFixture, FramesThatDrawNothingStillRunAndAScreenshotDrawsOne)
{
    make();
    framework->setDrawsFrames(false);
    framework->start();
    auto quad = framework->stage().addChild(std::make_shared<Quad>(10, 10));
    int frames = 0;
    quad->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++frames; });
    framework->juggler().tween(quad, 1.0)->moveTo(100, 0);
    // 500 ms is 30 frames and half of the tween, so time moves on for listeners and the juggler
    // even though the device is asked for nothing.
    loop.runFor(500);
    EXPECT_GE(frames, 29);
    EXPECT_GT(quad->x(), 40);
    EXPECT_EQ(window.device.renders, 0);
    framework->render();
    EXPECT_EQ(window.device.renders, 1);
    framework->setDrawsFrames(true);
    loop.runFor(100);
    EXPECT_GE(window.device.renders, 6);
}

TEST_F(FrameworkFixture, StoppedFrameworkFreezesAndDropsInput)
{
    make();
    framework->start();
    // As large as the stage, and moved at most 100 to the right, so a touch at x 200 lands on it
    // however far the tween has come.
    auto quad = framework->stage().addChild(std::make_shared<Quad>(320, 480));
    int touches = 0;
    quad->addEventListener(Event::TOUCH, [&](Event&) { ++touches; });
    framework->juggler().tween(quad, 1.0)->moveTo(100, 0);
    loop.runFor(500);
    double x = quad->x();
    EXPECT_GT(x, 0);

    framework->stop(display::Framework::Rendering::Suspend);
    int renders = window.device.renders;
    framework->touchProcessor().enqueue(1, TouchPhase::Began, 200, 10);
    loop.runFor(500);
    // Exact equality holds because the juggler gets no time at all while stopped.
    EXPECT_DOUBLE_EQ(quad->x(), x);
    EXPECT_EQ(window.device.renders, renders);

    framework->start();
    loop.runFor(100);
    EXPECT_GT(quad->x(), x);
    EXPECT_EQ(touches, 0);  // the touch that came while stopped was dropped
    framework->touchProcessor().enqueue(1, TouchPhase::Began, 200, 10);
    // Slightly longer than one frame of 16.7 ms, enough for the queued touch to be delivered.
    loop.runFor(20);
    EXPECT_EQ(touches, 1);
}

TEST_F(FrameworkFixture, BackKeyListenersByPriorityAndTheDefaultAction)
{
    make();
    framework->start();
    std::vector<std::string> heard;
    auto& stage = framework->stage();
    auto panel = stage.addEventListener(Event::KEY_DOWN, [&](Event& e) {
        if (static_cast<KeyboardEvent&>(e).isBackKey())
            heard.push_back("panel");
    });
    bool dialogOpen = true;
    // Added second but heard first, through its priority of 10. Stopping immediate propagation
    // keeps the event from the panel, and preventing the default makes dispatchKey return true and
    // leaves the window's back action uncalled.
    stage.addEventListener(Event::KEY_DOWN, [&](Event& e) {
        if (dialogOpen && static_cast<KeyboardEvent&>(e).isBackKey()) {
            heard.push_back("dialog");
            e.preventDefault();
            e.stopImmediatePropagation();
        }
    }, 10);
    EXPECT_TRUE(framework->dispatchKey(Event::KEY_DOWN, Keyboard::BACK));
    EXPECT_EQ(heard, (std::vector<std::string>{"dialog"}));
    EXPECT_EQ(window.backDefaults, 0);

    // The listener captured this flag by reference, so it stays registered but now lets the key
    // through.
    dialogOpen = false;
    EXPECT_FALSE(framework->dispatchKey(Event::KEY_DOWN, Keyboard::BACK));
    EXPECT_EQ(heard.back(), "panel");
    EXPECT_EQ(window.backDefaults, 1);  // nobody prevented it: the system may act
}

TEST_F(FrameworkFixture, F11AndAltEnterToggleTheWindowsFullScreenAndReachNoListener)
{
    make();
    framework->start();
    std::vector<int> heard;
    framework->stage().addEventListener(Event::KEY_DOWN,
                                        [&](Event& e) { heard.push_back(static_cast<KeyboardEvent&>(e).keyCode()); });
    framework->dispatchKey(Event::KEY_DOWN, Keyboard::F11);
    // The release must not toggle again, or full screen would be off once more at the check below.
    framework->dispatchKey(Event::KEY_UP, Keyboard::F11);
    EXPECT_TRUE(window.fullScreen);
    EXPECT_TRUE(framework->isFullScreen());
    framework->dispatchKey(Event::KEY_DOWN, Keyboard::ENTER, 0, {.alt = true});
    EXPECT_FALSE(window.fullScreen);
    EXPECT_TRUE(heard.empty());

    framework->dispatchKey(Event::KEY_DOWN, Keyboard::ENTER);  // a plain Enter is the game's
    EXPECT_EQ(heard, std::vector<int>{Keyboard::ENTER});
    EXPECT_FALSE(window.fullScreen);
    framework->setFullScreen(true);  // the same switch for the game's own controls
    EXPECT_TRUE(window.fullScreen);
}

TEST_F(FrameworkFixture, ScreenDimmingAndRenderProfileGoThroughTheWindow)
{
    make();
    framework->setScreenDimmingEnabled(false);
    EXPECT_FALSE(window.screenSaver);
    EXPECT_FALSE(framework->isScreenDimmingEnabled());
    EXPECT_EQ(framework->renderProfile(), "fake");
}

TEST(FrameworkWithoutWindow, RunsTreesTouchesAndClocks)
{
    platform::RunLoop loop({platform::TimeMode::Virtual, 60});
    Framework framework([] { return std::make_shared<Container>(); }, nullptr, loop, {200, 100});
    framework.start();
    auto quad = framework.stage().addChild(std::make_shared<Quad>(50, 50));
    std::vector<TouchPhase> phases;
    quad->addEventListener(Event::TOUCH, [&](Event& e) {
        if (Touch* t = static_cast<TouchEvent&>(e).getTouch(quad.get()))
            phases.push_back(t->phase());
    });
    // Both phases are queued before the loop runs, yet the listener must see each of them, in
    // order.
    framework.touchProcessor().enqueue(1, TouchPhase::Began, 10, 10);
    framework.touchProcessor().enqueue(1, TouchPhase::Ended, 10, 10);
    double frames = 0;
    // The event carries the seconds passed, so this sum is time and not a count: 60 frames of 1/60
    // give 1.0, within rounding.
    framework.stage().addEventListener(Event::ENTER_FRAME, [&](Event& e) { frames += e.data().toNumber(); });
    loop.runFor(1000);
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
    EXPECT_NEAR(frames, 1.0, 1e-9);
    // With no window there is no device to read pixels from, so the result is an empty bitmap.
    EXPECT_TRUE(framework.screenshot().isEmpty());
}

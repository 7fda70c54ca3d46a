/*
 * Feeds hand-built SDL events to the event pump and checks what comes out on the display stage:
 * touches, wheel turns, key presses, text, resizes, activation changes and the quit callback. The
 * fixture joins a window, a run loop, a framework and a pump, and a quad over the whole stage logs
 * each touch as a line of text. Its tests call the pump directly and step frames by hand, so the
 * loop is not run there. The last test does run a loop, in real time, and counts its turns to show
 * that it sleeps while idle.
 */
#include "platform/display/framework/Framework.h"
#include "platform/display/input/KeyboardEvent.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/scene/Quad.h"
#include "platform/display/input/WheelEvent.h"
#include "platform/display/sdl/SdlEventPump.h"
#include "platform/display/sdl/SdlWindow.h"
#include "platform/runtime/AppLifecycle.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

using namespace display;

namespace {
// A 160 x 240 point stage in a 320 x 480 window: window coordinates are halved.
struct PumpFixture : ::testing::Test {
    // The order of these members matters: the framework takes the window and the loop, and the
    // pump takes all three. They are built from top to bottom and destroyed in reverse, so nothing
    // outlives what it refers to.
    sdl::SdlWindow window{{"pump test", 320, 480, true}};
    platform::RunLoop loop{{platform::TimeMode::Virtual}};
    Framework framework{[] { return std::make_shared<Container>(); }, &window, loop, {160, 240}};
    sdl::SdlEventPump pump{framework, window, loop};
    // As large as the stage, so a touch at any point of it lands here.
    std::shared_ptr<Quad> pad = framework.stage().addChild(std::make_shared<Quad>(160, 240));
    std::vector<std::string> touches;

    // The lifecycle state is shared by the whole process, so it is reset before and after each
    // test to keep listeners and activity from leaking into the next one.
    void SetUp() override
    {
        platform::AppLifecycle::reset();
        framework.start();
        pad->addEventListener(Event::TOUCH, [this](Event& e) {
            for (Touch* t : static_cast<TouchEvent&>(e).getTouches(pad.get())) {
                // Indexed by the numeric value of the phase, so the names must stay in the order
                // of the enum's values.
                static const char* phases[] = {"began", "moved", "stationary", "ended", "hover"};
                std::ostringstream line;
                // A cancelled lift of finger 1 at 40,120 reads "1 ended 40,120 cancelled".
                line << t->id() << ' ' << phases[int(t->phase())] << ' ' << t->globalX() << ',' << t->globalY();
                if (t->cancelled())
                    line << " cancelled";
                touches.push_back(line.str());
            }
        });
    }
    void TearDown() override { platform::AppLifecycle::reset(); }

    // Takes window coordinates. SDL_Event is a union, so the branch fills the member that belongs
    // to the type; writing the button fields into a motion event would overwrite that event's own
    // data.
    void mouse(Uint32 type, int x, int y)
    {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
        }
        pump.handle(e);
    }
    // SDL gives finger positions as fractions of the window, so 0.25, 0.5 on the 160 x 240 stage
    // is the point 40,120.
    void finger(Uint32 type, SDL_FingerID id, float x, float y)
    {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        pump.handle(e);
    }
    void frame() { framework.advanceTime(1.0 / 60); }
};
} // namespace

TEST_F(PumpFixture, TheMouseIsOneFingerInStagePoints)
{
    // No button is down yet, so this move has to arrive as a hover and not as a moved touch.
    mouse(SDL_MOUSEMOTION, 20, 20);
    frame();
    mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    frame();
    mouse(SDL_MOUSEMOTION, 120, 210);
    frame();
    mouse(SDL_MOUSEBUTTONUP, 120, 210);
    frame();
    // The press at 100,200 in the window is 50,100 on the stage. All four lines carry id 0, the id
    // of the mouse.
    EXPECT_EQ(touches, (std::vector<std::string>{"0 hover 10,10", "0 began 50,100", "0 moved 60,105", "0 ended 60,105"}));
}

TEST_F(PumpFixture, TheWheelGoesToWhatLiesUnderThePointer)
{
    std::vector<std::string> turns;
    // Covers stage points 0 to 40 both ways and is added after the pad, so it lies above it there.
    auto corner = framework.stage().addChild(std::make_shared<Quad>(40, 40));
    corner->addEventListener(WheelEvent::MOUSE_WHEEL, [&](Event& e) {
        auto& wheel = static_cast<WheelEvent&>(e);
        std::ostringstream line;
        line << wheel.stageX() << ',' << wheel.stageY() << ' ' << wheel.deltaX() << ',' << wheel.deltaY();
        turns.push_back(line.str());
    });
    auto turn = [&](int x, int y, float dy, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.which = which;
        e.wheel.mouseX = x;
        e.wheel.mouseY = y;
        e.wheel.preciseY = dy;
        // The cast cuts -0.5 down to 0, so a half turn reaches the listener only if the pump reads
        // preciseY.
        e.wheel.y = int(dy);
        pump.handle(e);
    };
    // Window point 20,40 is stage point 10,20, inside the corner.
    turn(20, 40, 1);
    turn(20, 40, -0.5f);
    turn(200, 400, 1);                     // beside the corner: the pad hears it, not the corner
    turn(20, 40, 1, SDL_TOUCH_MOUSEID);    // a touch screen scrolls with its fingers
    EXPECT_EQ(turns, (std::vector<std::string>{"10,20 0,1", "10,20 0,-0.5"}));
}

TEST_F(PumpFixture, TwoFingersAndACancelledTouch)
{
    // SDL's ids 77 and 99 are expected to come out as 1 and 2, in the order the fingers went down,
    // with 0 left to the mouse.
    finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 99, 0.75f, 0.5f);
    frame();
    finger(SDL_FINGERMOTION, 99, 0.5f, 0.5f);
    frame();
    // An assertion and not an expectation, since the lines below index the list and a shorter one
    // would be read past its end.
    ASSERT_EQ(touches.size(), 4u);
    EXPECT_EQ(touches[0], "1 began 40,120");
    EXPECT_EQ(touches[1], "2 began 120,120");
    EXPECT_EQ(touches[2], "1 stationary 40,120");  // the round of the second finger's move
    EXPECT_EQ(touches[3], "2 moved 80,120");
    touches.clear();

    // The app goes to the background with both fingers down.
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    // No frame follows before the checks: the touches have to be ended inside this call, because
    // an app in the background may get no further frame.
    pump.handle(background);
    EXPECT_FALSE(platform::AppLifecycle::isActive());
    EXPECT_EQ(touches, (std::vector<std::string>{"1 ended 40,120 cancelled", "2 ended 80,120 cancelled"}));
    touches.clear();
    finger(SDL_FINGERUP, 77, 0.25f, 0.5f);  // the lift of a cancelled finger is no tap
    frame();
    EXPECT_TRUE(touches.empty());
    SDL_Event foreground{};
    foreground.type = SDL_APP_DIDENTERFOREGROUND;
    pump.handle(foreground);
    EXPECT_TRUE(platform::AppLifecycle::isActive());
}

TEST_F(PumpFixture, EscapeIsTheBackKeyAndQuittingDeactivatesFirst)
{
    std::vector<int> keys;
    // Stays registered for the whole test, so the key count at the end also covers the Ctrl+Q
    // press.
    framework.stage().addEventListener(Event::KEY_DOWN, [&](Event& e) {
        keys.push_back(static_cast<KeyboardEvent&>(e).keyCode());
    });
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    pump.handle(key);
    // The same event is sent again with another key. Ctrl+X must still reach the stage, as the
    // code of the capital letter, which shows that Ctrl alone does not keep a key from the game.
    key.key.keysym.sym = SDLK_x;
    key.key.keysym.mod = KMOD_LCTRL;
    pump.handle(key);
    EXPECT_EQ(keys, (std::vector<int>{Keyboard::BACK, 'X'}));

    std::vector<std::string> order;
    // The first callback of the pair is left null; the second is the one called on deactivation.
    platform::AppLifecycle::addListener({nullptr, [&] { order.push_back("deactivated"); }});
    pump.setOnQuit([&] { order.push_back("quit"); });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    pump.handle(quit);
    EXPECT_EQ(order, (std::vector<std::string>{"deactivated", "quit"}));

    // Ctrl+Q quits the same way, and is no key for the game.
    platform::AppLifecycle::notifyActivated();
    // The Ctrl modifier is still set from the press of X above. The app was made active again
    // first, so that this second quit has something to deactivate.
    key.key.keysym.sym = SDLK_q;
    pump.handle(key);
    EXPECT_EQ(order, (std::vector<std::string>{"deactivated", "quit", "deactivated", "quit"}));
    EXPECT_EQ(keys.size(), 2u);
}

TEST_F(PumpFixture, TypedTextAndResizes)
{
    std::string typed;
    framework.stage().addEventListener(Event::TEXT_INPUT, [&](Event& e) { typed += e.data().toString(); });
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The last two bytes are one letter in UTF-8, so the text must pass through as bytes, unsplit.
    // With its closing zero it takes six bytes of SDL's fixed array.
    std::strcpy(text.text.text, "Ann\xC3\xA9");
    pump.handle(text);
    EXPECT_EQ(typed, "Ann\xC3\xA9");

    bool resized = false;
    framework.stage().addEventListener(Event::RESIZE, [&](Event&) { resized = true; });
    SDL_SetWindowSize(window.handle(), 400, 600);
    // Carries no width or height, so the new viewport has to come from the window itself, which
    // was resized just above.
    SDL_Event size{};
    size.type = SDL_WINDOWEVENT;
    size.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    pump.handle(size);
    EXPECT_TRUE(resized);
    EXPECT_EQ(framework.viewport().width, window.drawableWidth());
}

// Headless, the loop sleeps until its next timer, a worker's post or a quit signal,
// instead of looking for events every frame interval: each wake-up below is counted.
TEST(HeadlessPump, TheLoopSleepsUntilATimerAPostOrAQuitSignal)
{
    sdl::SdlWindow window{{"headless pump", 320, 480, true}};
    struct sigaction sdlHandler{};
    // With a null new action this just reads the handler in place. Under the default action the
    // signal sent below would end the test process, and an ignored one would never arrive.
    sigaction(SIGINT, nullptr, &sdlHandler);
    if (sdlHandler.sa_handler == SIG_DFL || sdlHandler.sa_handler == SIG_IGN)
        GTEST_SKIP() << "SDL handles no SIGINT in this process";
    // Real time, because the sleeping itself is under test.
    platform::RunLoop loop{{platform::TimeMode::Real}};
    Framework framework{[] { return std::make_shared<Container>(); }, &window, loop, {160, 240}};
    sdl::SdlEventPump pump{framework, window, loop};
    platform::AppLifecycle::reset();
    std::vector<std::string> order;
    platform::AppLifecycle::addListener({nullptr, [&] { order.push_back("deactivated"); }});
    pump.setOnQuit([&] {
        order.push_back("quit");
        loop.stop();
    });
    bool timedOut = false;
    // Runs the loop until something stops it and returns how many turns that took. The guard timer
    // ends a loop that was not woken after five seconds, so a failure is reported and does not
    // hang; it is cancelled afterwards so that it cannot stop a later run.
    auto turnsUntilStopped = [&](auto&& start) {
        long before = loop.statistics().turns;
        platform::TimerId guard = loop.setTimeout(5000, [&] {
            timedOut = true;
            loop.stop();
        });
        start();
        loop.run();
        loop.cancelTimer(guard);
        return loop.statistics().turns - before;
    };

    // Looking for events 60 times a second would take about 12 turns in these 200 ms; the limit of
    // 3 rules that out.
    EXPECT_LE(turnsUntilStopped([&] { loop.setTimeout(200, [&] { loop.stop(); }); }), 3);

    // Declared outside the callback because it is joined after the run; destroying a thread that
    // is still joinable ends the program.
    std::thread worker;
    long turns = turnsUntilStopped([&] {
        worker = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the loop is asleep by then
            loop.post([&] { loop.stop(); });
        });
    });
    worker.join();
    EXPECT_LE(turns, 3);
    EXPECT_FALSE(timedOut) << "the post did not wake the loop";

    turns = turnsUntilStopped([&] {
        worker = std::thread([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // Goes to the whole process. The quit callback is what stops the loop here, so the
            // signal must have passed through the pump as a quit.
            kill(getpid(), SIGINT);
        });
    });
    worker.join();
    EXPECT_LE(turns, 3);
    EXPECT_FALSE(timedOut) << "SIGINT did not wake the loop";
    EXPECT_EQ(order, (std::vector<std::string>{"deactivated", "quit"}));
    // The listener above refers to the local list of this test, so it must not stay registered
    // once the test returns.
    platform::AppLifecycle::reset();
}

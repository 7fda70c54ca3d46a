/*
 * Plays small scripts, one JSON object a line, through ScriptRunner into a Framework with a fake
 * window, and checks what reaches the listeners on the stage. The path is load(), which parses and
 * refuses bad lines, then start(), then the loop, whose virtual clock decides when a step is due.
 * Steps run in the order of their lines, even where a later one names an earlier time. The
 * fixture's loop, window and framework are shared by the runner and the listeners, so times in the
 * recorded events are the loop's own.
 */
#include "platform/display/framework/FakeWindow.h"

#include "platform/display/framework/Framework.h"
#include "platform/display/input/KeyboardEvent.h"
#include "platform/display/scene/Quad.h"
#include "platform/display/text/TextField.h"
#include "platform/display/automation/ScriptRunner.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/input/WheelEvent.h"
#include "platform/fs/FileSystem.h"
#include "platform/runtime/Log.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

using namespace display;

namespace {
struct ScriptFixture : ::testing::Test {
    // The order of the members matters: the framework is built from the window and the loop, and
    // the pad needs the framework's stage.
    platform::RunLoop loop{{platform::TimeMode::Virtual, 60}};
    testsupport::FakeWindow window;
    Framework framework{[] { return std::make_shared<Container>(); }, &window, loop, {320, 480}};
    // Covers the whole 320 by 480 stage, so a touch anywhere on it has a target.
    std::shared_ptr<Quad> pad = framework.stage().addChild(std::make_shared<Quad>(320, 480));
    std::vector<std::string> events;
    testsupport::LogCapture log;

    void SetUp() override
    {
        framework.start();
        // Turns each touch on the pad into a line such as "began 100,200 t=500", with position and
        // time cut to whole numbers.
        pad->addEventListener(Event::TOUCH, [this](Event& e) {
            auto& te = static_cast<TouchEvent&>(e);
            for (Touch* t : te.getTouches(pad.get())) {
                // Indexed by the phase's number, so the words must stand in the order of the
                // enum's values.
                static const char* phases[] = {"began", "moved", "stationary", "ended", "hover"};
                Point p = t->location(pad.get());
                std::ostringstream line;
                line << phases[int(t->phase())] << ' ' << int(p.x) << ',' << int(p.y) << " t=" << int(loop.nowMs());
                events.push_back(line.str());
            }
        });
    }
    // Time is virtual, so ms costs no real waiting, but it has to reach past the last step or the
    // isFinished check fails.
    void run(const std::string& script, double ms)
    {
        ScriptRunner runner(framework, loop);
        runner.load(script);
        runner.start();
        loop.runFor(ms);
        EXPECT_TRUE(runner.isFinished());
    }
};
} // namespace

TEST_F(ScriptFixture, TapsAndSwipesGoThroughTheTouchPath)
{
    // A swipe gives its start, its end and its duration in seconds: here from 10,300 to 110,300 in
    // 0.1 s. The comment and the blank line are skipped.
    run("{\"at\": 0.5, \"tap\": [100, 200]}\n"
        "# a comment\n"
        "\n"
        "{\"at\": 1.0, \"swipe\": [10, 300, 110, 300, 0.1]}\n",
        2000);
    // Stops the test here if events are lacking, since the lines below index into the vector.
    ASSERT_GE(events.size(), 4u);
    EXPECT_TRUE(events[0].starts_with("began 100,200 t=5"));  // in the first frame after 0.5 s
    EXPECT_TRUE(events[1].starts_with("ended 100,200"));
    // The prefix "t=10" accepts 1000 to 1099 ms, which leaves room for the wait until the next
    // frame.
    EXPECT_TRUE(events[2].starts_with("began 10,300 t=10"));
    EXPECT_TRUE(events.back().starts_with("ended 110,300"));
    // Six frames of movement in 0.1 s at 60 frames per second.
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](auto& e) { return e.starts_with("moved"); }), 5);
}

TEST_F(ScriptFixture, PinchMovesTwoFingersApart)
{
    // The numbers are the centre, the distance between the fingers at the start and at the end,
    // and the duration. Around x = 160 a distance of 100 puts them at 110 and 210, and 200 puts
    // them at 60 and 260.
    run(R"({"at": 0.1, "pinch": [160, 240, 100, 200, 0.1]})", 1000);
    auto has = [&](const char* start) {
        return std::any_of(events.begin(), events.end(), [&](auto& e) { return e.starts_with(start); });
    };
    EXPECT_TRUE(has("began 110,240"));
    EXPECT_TRUE(has("began 210,240"));
    EXPECT_TRUE(has("ended 60,240"));
    EXPECT_TRUE(has("ended 260,240"));
}

TEST_F(ScriptFixture, AWheelTurnsAtThePointer)
{
    std::vector<double> turns;
    framework.stage().addEventListener(WheelEvent::MOUSE_WHEEL, [&](Event& e) {
        auto& wheel = static_cast<WheelEvent&>(e);
        turns.insert(turns.end(), {wheel.stageX(), wheel.stageY(), wheel.deltaY()});
    });
    run(R"({"at": 0.1, "wheel": [160, 240, -2]})", 1000);
    EXPECT_EQ(turns, (std::vector<double>{160, 240, -2}));
}

TEST_F(ScriptFixture, WaitsForLogLinesAndSendsKeysAndText)
{
    std::vector<std::string> keys;
    framework.stage().addEventListener(Event::KEY_DOWN, [&](Event& e) {
        auto& k = static_cast<KeyboardEvent&>(e);
        keys.push_back(std::to_string(k.keyCode()) + (k.ctrlKey() ? "+ctrl" : "") + (k.altKey() ? "+alt" : ""));
    });
    framework.stage().addEventListener(Event::TEXT_INPUT, [&](Event& e) { keys.push_back(e.data().toString()); });
    // The line the script waits for comes at 2 s; an earlier one does not count twice.
    loop.setTimeout(200, [] { platform::Log::write("[Info] Activated level 0"); });
    loop.setTimeout(2000, [] { platform::Log::write("[Info] Activated level 1"); });
    // The first wait is met at 200 ms, the second needs a new line and is met at 2 s. The last
    // three steps have been due since 0 but still come after both waits.
    run("{\"wait\": \"Activated level\", \"key\": \"x\", \"ctrl\": true}\n"
        "{\"wait\": \"Activated level\", \"back\": true}\n"
        "{\"at\": 0, \"text\": \"Anna\"}\n"
        "{\"at\": 0, \"key\": 13}\n"
        "{\"at\": 0, \"key\": \"F5\", \"alt\": true}\n",
        3000);
    // A letter is sent as the code of its capital, so "x" gives 88. A number is taken as the code
    // itself, and F5 lies four above F1.
    EXPECT_EQ(keys, (std::vector<std::string>{"88+ctrl", std::to_string(Keyboard::BACK), "Anna", "13",
                                              std::to_string(Keyboard::F1 + 4) + "+alt"}));
}

TEST_F(ScriptFixture, AfterCountsFromThePreviousStepOrTheLineWaitedFor)
{
    loop.setTimeout(700, [] { platform::Log::write("[Info] Activated level 0"); });
    // The steps fall due at 200, 200 + 300 = 500, 700 + 500 = 1200 and 1200 + 0 = 1200 ms. With a
    // wait, "after" counts from the moment the line was logged, not from the step before.
    run("{\"at\": 0.2, \"tap\": [10, 10]}\n"
        "{\"after\": 0.3, \"tap\": [20, 20]}\n"
        "{\"wait\": \"Activated level\", \"after\": 0.5, \"tap\": [30, 30]}\n"
        "{\"after\": 0, \"tap\": [40, 40]}\n",
        2000);
    std::vector<std::string> began;
    std::vector<double> times;
    for (const std::string& e : events)
        if (e.starts_with("began")) {
            // Splits "began 10,10 t=200" at " t=": the part before it is kept as text, and + 3
            // skips the marker itself to reach the number.
            began.push_back(e.substr(0, e.find(" t=")));
            times.push_back(std::stod(e.substr(e.find(" t=") + 3)));
        }
    EXPECT_EQ(began, (std::vector<std::string>{"began 10,10", "began 20,20", "began 30,30", "began 40,40"}));
    // Each touch lands in the first frame after its step ran: within a frame of it.
    const double expected[] = {200, 500, 1200, 1200};
    ASSERT_EQ(times.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_GE(times[i], expected[i]) << i;
        // A frame at 60 per second lasts about 16.7 ms, hence the bound of 17.
        EXPECT_LT(times[i], expected[i] + 17) << i;
    }
}

TEST_F(ScriptFixture, ScreenshotsAreWrittenAndQuitStopsTheLoop)
{
    testsupport::TempDir dir;
    ScriptRunner runner(framework, loop);
    runner.setScreenshotFolder(dir.path());
    runner.load("{\"at\": 0.2, \"screenshot\": \"shot.png\"}\n{\"at\": 0.3, \"quit\": true}");
    runner.start();
    // No time limit is given here: it is the script's quit step that makes run() return, and the
    // clock must then stand near 300 ms.
    loop.run();
    EXPECT_NEAR(loop.nowMs(), 300, 20);
    EXPECT_TRUE(std::filesystem::exists(dir / "shot.png"));
}

TEST_F(ScriptFixture, TextsListTheTextFieldsThatShowWithTheirBoxes)
{
    auto panel = framework.stage().addChild(std::make_shared<Container>());
    panel->setPosition(10.4, 20);
    auto shown = panel->addChild(std::make_shared<TextField>(100, 30, "Mode: Zen"));
    shown->setY(5);
    panel->addChild(std::make_shared<TextField>(50, 10, "two\nlines"))->setX(-3);
    panel->addChild(std::make_shared<TextField>(50, 10, "hidden"))->setVisible(false);
    auto faded = framework.stage().addChild(std::make_shared<Container>());
    // The field inside has full alpha itself; it is left out because its parent is invisible.
    faded->setAlpha(0);
    faded->addChild(std::make_shared<TextField>(50, 10, "faded out"));

    testsupport::TempDir dir;
    ScriptRunner runner(framework, loop);
    runner.setScreenshotFolder(dir.path());
    runner.load("{\"at\": 0.1, \"texts\": \"texts.txt\"}");
    runner.start();
    loop.runFor(200);
    // Boxes are in stage coordinates and whole numbers: 10.4 and 20 + 5 give "10 25", and 10.4 - 3
    // gives 7. A line break in a text is written as a backslash and n, so each field keeps to one
    // line.
    EXPECT_EQ(platform::FileSystem::readTextFile(dir / "texts.txt"), "10 25 100 30\tMode: Zen\n7 20 50 10\ttwo\\nlines\n");
}

TEST_F(ScriptFixture, TapTextTapsTheCentreOfTheFirstFieldThatShowsTheText)
{
    // Comes first in the tree but is hidden, so it must be passed over.
    framework.stage().addChild(std::make_shared<TextField>(50, 10, "Leaderboard"))->setVisible(false);
    auto shown = framework.stage().addChild(std::make_shared<TextField>(80, 20, "Leaderboard"));
    shown->setPosition(100, 200);
    framework.stage().addChild(std::make_shared<TextField>(80, 20, "Leaderboard"))->setPosition(0, 400);
    std::vector<Point> taps;
    framework.stage().addEventListener(Event::TOUCH, [&](Event& e) {
        for (Touch* t : static_cast<TouchEvent&>(e).getTouches(&framework.stage(), TouchPhase::Began))
            taps.push_back(t->location(&framework.stage()));
    });
    // The field at 100,200 measures 80 by 20, so its centre is 140,210. The second step finds no
    // field: it logs a warning with its line number, and the script still finishes.
    run("{\"at\": 0.1, \"tapText\": \"Leaderboard\"}\n{\"at\": 0.3, \"tapText\": \"Nowhere\"}", 500);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].x, 140);
    EXPECT_EQ(taps[0].y, 210);
    EXPECT_TRUE(log.contains("[Warning] Script line 2: no text \"Nowhere\" shows"));
}

TEST_F(ScriptFixture, AWaitForAFileHoldsTheVirtualClockUntilTheFileIsThere)
{
    testsupport::TempDir dir;
    std::filesystem::path flag = dir / "server-started";
    ScriptRunner runner(framework, loop);
    runner.load("{\"at\": 0.1, \"text\": \"first\"}\n{\"waitForFile\": \"" + flag.string() +
                "\", \"quit\": true}");
    runner.start();
    // Written by another thread in real time, long after a free-running clock would
    // have passed the minute.
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        platform::FileSystem::writeTextFileAtomic(flag, "");
    });
    loop.setTimeout(60000, [&] { ADD_FAILURE() << "the clock ran on"; });
    loop.run();
    // The thread uses locals of this test by reference, so it has to end before they go.
    writer.join();
    EXPECT_LT(loop.nowMs(), 200);
}

TEST_F(ScriptFixture, BadLinesAreRefusedWithTheirNumber)
{
    const char* bad[] = {
        "{\"tap\": [1, 2]}",                     // neither at nor wait
        "{\"at\": 1, \"tap\": [1]}",             // too few numbers
        "{\"at\": 1, \"tap\": [1, 2], \"back\": true}",  // two actions
        "{\"at\": 1, \"jump\": true}",           // unknown action
        "{\"at\": \"soon\"}",
        "{\"at\": 1, \"key\": \"NoSuchKey\"}",
        "{\"at\": 1, \"key\": \"F13\"}",
        "{\"after\": -1, \"back\": true}",
        "{\"at\": 1, \"after\": 1, \"back\": true}",
        "not json",
    };
    for (const char* line : bad) {
        ScriptRunner runner(framework, loop);
        try {
            runner.load(std::string("{\"at\": 0}\n") + line);
            ADD_FAILURE() << "accepted: " << line;
        } catch (const ScriptError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("Script line 2: ")) << e.what();
        }
    }
}

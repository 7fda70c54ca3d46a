/*
 * Feeds touch samples into a TouchProcessor and checks which objects hear of them, and in what
 * order. A test enqueues phases at stage coordinates, calls frame() to have the queue worked off,
 * and compares the log, to which each of the two 100 x 100 buttons adds a line per event it
 * receives. Cancelling outside a dispatch is reported at once, without a frame(). Tests that look
 * at a later part clear the log once the opening touches are in place.
 */
#include "platform/display/input/TouchEvent.h"
#include "platform/display/input/TouchProcessor.h"
#include "platform/display/scene/Quad.h"
#include "platform/display/scene/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace display;

namespace {
// A stage with two buttons side by side that record what reaches them.
struct TouchFixture : ::testing::Test {
    // Declared first because the initialisers of the processor and the buttons use it; it is
    // therefore also destroyed after them.
    Stage stage{200, 100};
    TouchProcessor touches{stage};
    std::shared_ptr<Quad> left = stage.addChild(std::make_shared<Quad>(100, 100));
    std::shared_ptr<Quad> right = stage.addChild(std::make_shared<Quad>(100, 100));
    std::vector<std::string> log;

    void SetUp() override
    {
        // The left button stays at x = 0 to 100, this one covers 100 to 200, so the x of a sample
        // decides which of them it hits.
        right->setX(100);
        record(*left, "left");
        record(*right, "right");
    }
    void record(Quad& quad, std::string name)
    {
        // The quad is captured by reference, as a shared pointer in its own listener would keep it
        // alive forever. The name is copied because the parameter is gone by the time an event
        // arrives.
        quad.addEventListener(Event::TOUCH, [this, name, &quad](Event& e) {
            auto& te = static_cast<TouchEvent&>(e);
            std::string line = name + ":";
            // Touches on this quad are listed and no others, so an event that comes without one
            // leaves just the name and the colon.
            for (Touch* t : te.getTouches(&quad)) {
                // The phase is used as the index, so these strings must stay in the order of the
                // TouchPhase enumerators.
                static const char* phases[] = {"began", "moved", "stationary", "ended", "hover"};
                line += ' ';
                line += std::to_string(t->id());
                line += phases[int(t->phase())];
                if (t->cancelled())
                    line += "(cancelled)";
            }
            log.push_back(line);
        });
    }
    // Time passes for the processor through this call alone, so samples of consecutive frames are
    // 1/60 s apart.
    void frame() { touches.advanceTime(1.0 / 60); }
};
} // namespace

TEST_F(TouchFixture, PhasesOfOneFingerStayWithItsTarget)
{
    touches.enqueue(1, TouchPhase::Began, 50, 50);
    frame();
    touches.enqueue(1, TouchPhase::Moved, 150, 50);  // onto the right button: still the left's touch
    frame();
    touches.enqueue(1, TouchPhase::Ended, 150, 50);
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"left: 1began", "left: 1moved", "left: 1ended"}));
    // The ended touch was still reported during the last frame but is gone from the list when that
    // frame is over.
    EXPECT_TRUE(touches.touches().empty());
}

TEST_F(TouchFixture, TwoFingersAndStationaryOnes)
{
    touches.enqueue(1, TouchPhase::Began, 50, 50);
    touches.enqueue(2, TouchPhase::Began, 150, 50);
    frame();  // one round: both targets hear it once each
    EXPECT_EQ(log, (std::vector<std::string>{"left: 1began", "right: 2began"}));
    log.clear();
    touches.enqueue(2, TouchPhase::Moved, 160, 60);
    frame();
    // Only the finger that moved raises the event; the other shows as stationary to
    // whoever asks the event for all touches.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "right: 2moved");
    // Touches are listed in the order they began: finger 1 at index 0, finger 2 at index 1.
    EXPECT_EQ(touches.touches()[0]->phase(), TouchPhase::Stationary);
    Touch* moved = touches.touches()[1].get();
    EXPECT_EQ(moved->previousGlobalX(), 150);
    // From (150, 50) to (160, 60) is a movement of (10, 10). Within the right button, which starts
    // at x = 100, the new place is (60, 60).
    EXPECT_EQ(moved->movement(nullptr), Point(10, 10));
    EXPECT_EQ(moved->location(right.get()), Point(60, 60));
}

TEST_F(TouchFixture, QueuedMovesOfOneFingerAreSeparateRounds)
{
    touches.enqueue(1, TouchPhase::Began, 10, 10);
    touches.enqueue(1, TouchPhase::Moved, 20, 10);
    touches.enqueue(1, TouchPhase::Moved, 30, 10);
    frame();
    // A touch holds one phase and one previous position, so samples of the same finger cannot be
    // merged into one round. The last round goes from 20 to 30, which makes 20 the previous x, not
    // 10.
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(touches.touches()[0]->previousGlobalX(), 20);
}

TEST_F(TouchFixture, CancelledTouchesEndAndWhatFollowsIsDropped)
{
    touches.enqueue(1, TouchPhase::Began, 50, 50);
    touches.enqueue(2, TouchPhase::Began, 150, 50);
    frame();
    log.clear();
    touches.cancelTouches();
    EXPECT_EQ(log, (std::vector<std::string>{"left: 1ended(cancelled)", "right: 2ended(cancelled)"}));
    log.clear();
    // The finger may still be down after a cancel and go on sending samples. Without a new Began
    // they belong to no touch, so neither button hears them.
    touches.enqueue(1, TouchPhase::Moved, 60, 50);
    touches.enqueue(1, TouchPhase::Ended, 60, 50);
    frame();
    EXPECT_TRUE(log.empty());
    // The next touch of the same finger is a new one.
    touches.enqueue(1, TouchPhase::Began, 60, 50);
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"left: 1began"}));
}

TEST_F(TouchFixture, CancellingFromAListenerTakesEffectAfterTheRound)
{
    // This runs in the middle of a dispatch, so the cancellation has to wait for the end of the
    // round. The event it then raises carries the phase Ended, which does not match Moved here, so
    // the listener does not cancel again.
    left->addEventListener(Event::TOUCH, [this](Event& e) {
        auto& te = static_cast<TouchEvent&>(e);
        if (te.getTouch(left.get(), TouchPhase::Moved))
            touches.cancelTouches();
    });
    touches.enqueue(1, TouchPhase::Began, 50, 50);
    frame();
    touches.enqueue(1, TouchPhase::Moved, 55, 50);
    frame();
    EXPECT_EQ(log.back(), "left: 1ended(cancelled)");
}

TEST_F(TouchFixture, HoverFollowsTheMouseAndTellsTheObjectItLeft)
{
    // The mouse has the id 0 in the log, whether it hovers or is pressed.
    touches.enqueueMouse(TouchPhase::Hover, 50, 50);
    frame();
    touches.enqueueMouse(TouchPhase::Hover, 150, 50);
    frame();
    // The left button hears an event without a touch of its own: the mouse left it.
    EXPECT_EQ(log, (std::vector<std::string>{"left: 0hover", "left:", "right: 0hover"}));
    log.clear();
    touches.enqueueMouse(TouchPhase::Began, 150, 50);
    touches.enqueueMouse(TouchPhase::Ended, 150, 50);
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"right: 0began", "right: 0ended"}));
}

TEST_F(TouchFixture, TouchesBeginningInTheMarginsAreDropped)
{
    // The zero is the left margin; the others are 10 points wide. (50, 5) lies in the top one, and
    // (195, 50) in the right one, which starts at 200 - 10 = 190.
    touches.setDiscardMargins({10, 10, 0, 10});
    touches.enqueue(1, TouchPhase::Began, 50, 5);
    touches.enqueue(2, TouchPhase::Began, 195, 50);
    frame();
    // Where a touch began decides: finger 1 is now well inside, but its later samples are dropped
    // as well.
    touches.enqueue(1, TouchPhase::Moved, 50, 50);
    touches.enqueue(1, TouchPhase::Ended, 50, 50);
    touches.enqueue(3, TouchPhase::Began, 0, 50);  // no left margin
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"left: 3began"}));
}

TEST_F(TouchFixture, WithMultitouchOffASecondFingerIsDroppedUntilItLifts)
{
    touches.setMultitouchEnabled(false);
    // A hovering mouse that goes down is the first finger.
    touches.enqueueMouse(TouchPhase::Hover, 150, 50);
    frame();
    log.clear();
    touches.enqueueMouse(TouchPhase::Began, 150, 50);
    frame();
    // The mouse is still down, so this finger is refused and leaves no line in the log.
    touches.enqueue(2, TouchPhase::Began, 50, 50);
    frame();
    touches.enqueueMouse(TouchPhase::Ended, 150, 50);
    frame();
    // The second finger stays dropped although it is the only one now.
    touches.enqueue(2, TouchPhase::Moved, 60, 50);
    touches.enqueue(2, TouchPhase::Ended, 60, 50);
    frame();
    // Finger 2 has lifted and no other is down, so a new finger is accepted again.
    touches.enqueue(3, TouchPhase::Began, 50, 50);
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"right: 0began", "right: 0ended", "left: 3began"}));

    // On again: two fingers at once.
    touches.setMultitouchEnabled(true);
    touches.enqueue(4, TouchPhase::Began, 150, 50);
    frame();
    EXPECT_EQ(log.back(), "right: 4began");
}

TEST_F(TouchFixture, SimulatedSecondFingerMirrorsTheMouse)
{
    touches.setMultitouchSimulation(true);
    // The second flag is Ctrl; while it is held, the simulation adds a finger opposite the mouse.
    touches.setModifiers(false, true);
    touches.enqueueMouse(TouchPhase::Began, 40, 30);
    frame();
    ASSERT_EQ(touches.touches().size(), 2u);
    Touch* mirror = touches.touches()[1].get();
    // The mirror point is taken through the centre of the 200 x 100 stage: x = 200 - 40 = 160 and
    // y = 100 - 30 = 70, which is on the right button. Moving the mouse to x = 50 takes it to 150.
    EXPECT_EQ(mirror->globalX(), 160);
    EXPECT_EQ(mirror->globalY(), 70);
    EXPECT_EQ(mirror->target(), right.get());
    touches.enqueueMouse(TouchPhase::Moved, 50, 30);
    frame();
    EXPECT_EQ(touches.touches()[1]->globalX(), 150);
    touches.setModifiers(false, false);  // letting go of Ctrl lifts the second finger
    frame();
    // The mouse is still pressed, so its own touch remains; the simulated one, with the id
    // 1000000, has ended.
    EXPECT_EQ(touches.touches().size(), 1u);
    EXPECT_EQ(log.back(), "right: 1000000ended");
}

TEST_F(TouchFixture, TapCountsQuickTapsAtOnePlace)
{
    touches.enqueue(1, TouchPhase::Began, 50, 50);
    touches.enqueue(1, TouchPhase::Ended, 50, 50);
    frame();
    touches.enqueue(1, TouchPhase::Began, 52, 50);
    frame();
    // The second touch begins 2 points away and a frame after the first ended, near enough to
    // count as the same place and a quick repeat. The count is 2 from its Began on, before the
    // finger lifts.
    EXPECT_EQ(touches.touches()[0]->tapCount(), 2);
}

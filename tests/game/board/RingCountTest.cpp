// Counting a session's rings on the pause board: flying rings, sounds, the counters'
// times, and what a level start's long advance does to a count in progress.

#include "BoardTest.h"

#include "game/board/RingCounter.h"
#include "game/board/SummaryBox.h"
#include "game/kit/TextFieldEx.h"
#include "platform/display/text/TextField.h"

using game::GameMode;
using game::PauseBoard;

namespace {

// Adds nothing to the shared board fixture; the separate type gives these tests a suite name of
// their own.
class RingCountTest : public testsupport::BoardTest {};

TEST_F(RingCountTest, RingCounterPutsTheNumberLeftOfItsOrigin)
{
    game::RingCounter counter(120);
    // Child 0 is the ring picture and child 1 the number. Two points on either side of the origin
    // keep them apart, which is where the 2 in both widths comes from.
    auto label = std::dynamic_pointer_cast<display::TextField>(counter.childAt(1));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "120");
    EXPECT_NEAR(label->x() + label->width(), -2, 1e-9);
    EXPECT_DOUBLE_EQ(counter.rightWidth(), counter.childAt(0)->width() + 2);
    counter.setFormatter("x {0}");
    counter.setNumRings(3);
    EXPECT_EQ(label->text(), "x 3");
    EXPECT_DOUBLE_EQ(counter.leftWidth(), label->width() + 2);
}

TEST_F(RingCountTest, CountsTakeTheirTimesWithAtMost75RingsAnd5Swishes)
{
    struct Case {
        int rings;
        int flying;
        int swishes;
        double countTime;  // after the 0.7 s delay
    };
    // The times fit 0.075 s per ring with a ceiling of 2 s: 10 rings take 0.75 s and 2 take 0.15
    // s, while 200 would take 15 s and are held at 2. Beyond 75 rings, the number in flight no
    // longer matches the number counted.
    for (const Case& c : {Case{10, 10, 5, 0.75}, Case{200, 75, 5, 2.0}, Case{2, 2, 2, 0.15}}) {
        SCOPED_TRACE(c.rings);
        PauseBoard& b = makeBoard(GameMode::classic(), 300, 480, 10, 100);
        // Sounds pile up over the fixture's life, so they are cleared for the counts below to
        // belong to this case alone.
        stage().clearSounds();
        double completedAt = -1;
        double t = 0;
        // The callback reads t through a reference and sees the start of the running step, up to
        // 0.01 s early; hence the tolerance of 0.011 below. A completedAt of -1 would mean that it
        // did not run.
        b.setNumRingsAnimated(c.rings, [&] { completedAt = t; });
        // The board reports the new total at once; just the display in the summary counts up to
        // it.
        EXPECT_EQ(b.numFoundRings(), c.rings);
        int mostInFlight = 0;
        for (; t < 4; t += 0.01) {
            board->advanceTime(0.01);
            mostInFlight = std::max(mostInFlight, b.ringLayer().numChildren());
            // After a step the time passed is t + 0.01, so this checks up to the end of the 0.7 s
            // delay, when the summary must still show 0.
            if (t < 0.7 - 0.01) {
                EXPECT_EQ(b.summaryBox().numRings(), 0) << t;
            }
        }
        EXPECT_NEAR(completedAt, 0.7 + c.countTime, 0.011);
        EXPECT_EQ(soundCount("pling"), c.flying);
        EXPECT_EQ(soundCount("swish"), c.swishes);
        EXPECT_LE(mostInFlight, c.flying);
        EXPECT_EQ(b.ringLayer().numChildren(), 0);
        EXPECT_EQ(b.summaryBox().ringsField().text(), std::to_string(c.rings));
        EXPECT_EQ(b.ringCounter().numRings(), 100 + c.rings);
        // The next round makes a board of its own, so this one leaves the stage first; b must not
        // be used after that.
        board->removeFromParent(display::Dispose::Yes);
    }
}

TEST_F(RingCountTest, OnlyNewRingsCountAndNothingNewCompletesAtOnce)
{
    // The counter starts at 5 and 3 rings are already found, so counting to 30 brings 27 new ones:
    // 5 + 27 = 32.
    PauseBoard& b = makeBoard(GameMode::classic(), 300, 480, 10, 5);
    b.setNumFoundRings(3);
    b.setNumRingsAnimated(30);
    b.advanceTime(0.2);
    int plings = soundCount("pling");
    int swishes = soundCount("swish");
    // A level start finishes whatever runs, at once and without a burst of sounds.
    b.advanceTime(5);
    EXPECT_EQ(b.summaryBox().numRings(), 30);
    EXPECT_EQ(b.ringCounter().numRings(), 32);
    EXPECT_EQ(b.ringLayer().numChildren(), 0);
    // One more second would bring out sounds that were merely put off by the long step.
    b.advanceTime(1);
    EXPECT_EQ(soundCount("pling"), plings);
    EXPECT_EQ(soundCount("swish"), swishes);

    bool completed = false;
    b.setNumRingsAnimated(30, [&] { completed = true; });
    // With nothing new there is no 0.7 s delay, but the callback still waits for time to pass: not
    // yet after 0.005 s, done after 0.011 s.
    b.advanceTime(0.005);
    EXPECT_FALSE(completed);
    b.advanceTime(0.006);
    EXPECT_TRUE(completed);
    EXPECT_EQ(b.ringCounter().numRings(), 32);
}

TEST_F(RingCountTest, RingsFlyInFromTheRightAboveTheTitleLine)
{
    PauseBoard& b = makeBoard(GameMode::classic(), 300, 480);
    b.setNumRingsAnimated(1);
    b.advanceTime(0.075);
    ASSERT_EQ(b.ringLayer().numChildren(), 1);
    const display::DisplayObject& ring = *b.ringLayer().childAt(0);
    double maskWidth = b.ringLayer().mask()->width();
    // The ring starts beyond the right end of the mask, so it comes into view by flying rather
    // than by appearing.
    EXPECT_NEAR(ring.x(), maskWidth + ring.width(), 1);
    EXPECT_GT(ring.y(), 0);  // below the line: hidden by the mask
    double highest = ring.y();
    // The steps end at 0.075 + 0.69 = 0.765 s. The ring may be gone by then, so the layer is
    // looked at before its child is read.
    for (int i = 0; i < 69; ++i) {
        b.advanceTime(0.01);
        if (b.ringLayer().numChildren() == 1)
            highest = std::min(highest, b.ringLayer().childAt(0)->y());
    }
    // Negative y is above the title line. The top of the arc lies 100 to 150 points up, with one
    // point of tolerance since the steps may miss the exact peak.
    EXPECT_LE(highest, -100 + 1);
    EXPECT_GE(highest, -150 - 1);
    if (b.ringLayer().numChildren() == 1) {
        double x = b.ringLayer().childAt(0)->x();
        EXPECT_GE(x, 0.3 * maskWidth - 10);
        EXPECT_LE(x, 0.3 * maskWidth + 80);
    }
}

} // namespace

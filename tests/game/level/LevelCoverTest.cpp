/*
 * Checks the cover shown over a level's image, the tutorial layer and the two kinds of hint box by
 * stepping their clocks by hand and reading positions, alphas and texts. Nothing here waits for
 * real time: advanceTime() moves the animations, so the expected values follow from the seconds
 * passed in. The drop() helper plays a whole ring drop and returns its timing, which the ring
 * tests compare with fixed moments. The layout tests compute expected positions from the content
 * size, which is the cover's size less a margin of 20 on each side.
 */
#include "game/level/LevelCover.h"

#include "game/data/Config.h"
#include "game/kit/Ring.h"
#include "game/level/PointingBox.h"
#include "game/level/SwipeInfoBox.h"
#include "game/level/TutorialLayer.h"

#include "ViewTest.h"

#include <cmath>

using game::LevelCover;
using game::TutorialLayer;

namespace {

class LevelCoverTest : public testsupport::ViewTest {
protected:
    // Runs the cover's clock in small steps and records when each ring came to rest
    // at its place on the stack, and when the drop completed.
    struct Drop {
        std::vector<double> landed;  // seconds, by ring
        std::vector<double> ys;
        double completed = -1;
    };
    // Plays one drop to its end, or for 3 simulated seconds at most. Times are good to one step of
    // 1/240 s, about 0.004 s, which is why the callers compare them with a tolerance of 0.01 or
    // more.
    static Drop drop(LevelCover& cover, int numRings, const std::string& description = "Line")
    {
        Drop result;
        // Rings from earlier drops stay on the stack, so the new ones start at this child index.
        // The stack may not exist yet before the first drop.
        int before = cover.ringStack() ? cover.ringStack()->numChildren() : 0;
        // The callback doesn't know the time, so it leaves -2 as a mark. The loop swaps it for the
        // time of the step in which it ran; a result of -1 means the drop did not complete.
        cover.dropRingsAnimated(description, numRings, [&] { result.completed = -2; });
        result.landed.assign(std::size_t(numRings), -1);
        const double step = 1.0 / 240;
        for (double t = step; t < 3 && result.completed != -2; t += step) {
            cover.advanceTime(step);
            for (int i = 0; i < numRings; ++i) {
                auto ring = cover.ringStack()->childAt(before + i);
                // Ring n of the stack rests at y = -3 * n, counting from 0 and including the rings
                // already there. Only the first arrival is recorded, since later steps find the
                // entry no longer negative.
                if (result.landed[std::size_t(i)] < 0 && std::abs(ring->y() + 3.0 * (before + i)) < 1e-6)
                    result.landed[std::size_t(i)] = t;
            }
            if (result.completed == -2)
                result.completed = t;
        }
        for (int i = 0; i < numRings; ++i)
            result.ys.push_back(cover.ringStack()->childAt(before + i)->y());
        return result;
    }
};

} // namespace

TEST_F(LevelCoverTest, DropsRingsOneByOneOrAllAtOnce)
{
    LevelCover cover(320, 239, 0xE6E0D8);
    Drop three = drop(cover, 3);
    ASSERT_EQ(three.ys.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(three.ys[std::size_t(i)], -3 * i, 1e-9);
    // The rings land 0.15 s apart, and the drop completes 0.65 s after the last one: 0.75 + 0.65 =
    // 1.4.
    EXPECT_NEAR(three.landed[0], 0.45, 0.01);
    EXPECT_NEAR(three.landed[1], 0.60, 0.01);
    EXPECT_NEAR(three.landed[2], 0.75, 0.01);
    EXPECT_NEAR(three.completed, 1.4, 0.02);
    EXPECT_EQ(soundCount("pling"), 3);
    EXPECT_EQ(cover.numRings(), 3);

    clearSounds();
    LevelCover other(320, 239, 0xE6E0D8);
    int childrenBefore = other.numChildren();
    Drop eight = drop(other, 8);
    for (double landed : eight.landed)
        EXPECT_NEAR(landed, 0.45, 0.01);
    // All eight land together at 0.45, so the same 0.65 s leads to 1.1 instead of 1.4.
    EXPECT_NEAR(eight.completed, 1.1, 0.02);
    EXPECT_EQ(sounds(), std::vector<std::string>{"pling-multi"});
    // The "+8" beside the stack is gone once it has faded out (1.5 s).
    other.advanceTime(0.5);
    // The drop took 1.1 s and the step above adds 0.5, so the clock stands at 1.6, just past the
    // counter's fade.
    EXPECT_EQ(other.numChildren(), childrenBefore + 3);  // the level and result lines, the stack
    // The mask belongs to the running drop: it is set right after the start, as the next test
    // shows, and must be gone afterwards.
    EXPECT_EQ(other.ringStack()->mask(), nullptr);
}

TEST_F(LevelCoverTest, CounterShowsTheDropBesideTheStack)
{
    LevelCover cover(320, 239, 0xE6E0D8);
    cover.setNumRings(4);
    cover.dropRingsAnimated("Speed bonus", 8, {});
    auto counter = std::dynamic_pointer_cast<display::TextField>(cover.childAt(1));
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->text(), "+8");
    EXPECT_DOUBLE_EQ(counter->x(), 20 + cover.contentWidth() - 80);
    // Four rings already lie on the stack, so the counter sits 3 * 4 = 12 points higher than over
    // an empty one. With a content height of 199 that is 20 + 199 - 12 - 25 = 182.
    EXPECT_DOUBLE_EQ(counter->y(), 20 + cover.contentHeight() - 3 * 4 - 25);
    EXPECT_NE(cover.ringStack()->mask(), nullptr);
    // Half of the 1.5 s fade, so the counter must be neither fully shown nor gone.
    cover.advanceTime(0.75);
    EXPECT_GT(counter->alpha(), 0);
    EXPECT_LT(counter->alpha(), 1);
}

TEST_F(LevelCoverTest, ResultLinesNewestOnTopAndShrunkToFit)
{
    LevelCover cover(320, 239, 0xE6E0D8);
    EXPECT_EQ(cover.bonusInfo(), "");
    EXPECT_EQ(cover.title(), "");
    drop(cover, 1, "A");
    drop(cover, 2, "B");
    // Each drop puts its description and a line break in front of the text that is there.
    EXPECT_EQ(cover.bonusInfo(), "B\nA\n");
    EXPECT_EQ(cover.bonusInfoField().format().size, 16);

    cover.setBonusInfo("A result line that is far too long for the room beside the stack\n");
    double size = cover.bonusInfoField().format().size;
    EXPECT_LT(size, 16);
    // The room for the lines is 280 - 65 = 215 points.
    EXPECT_LE(cover.bonusInfoField().textBounds().width, cover.contentWidth() - 65);
    auto& field = cover.bonusInfoField();
    display::TextFormat larger = field.format();
    // One size up must overflow again, which proves that the shrinking stopped at the largest size
    // that fits.
    larger.size = size + 1;
    field.setFormat(larger);
    EXPECT_GT(field.textBounds().width, cover.contentWidth() - 65);
}

TEST_F(LevelCoverTest, ResultLinesKeepALeadingsGapBelowTheMotivationText)
{
    using game::Config;
    std::string lines;
    // Each text goes in front of the earlier ones, the order in which drops would have built the
    // block.
    for (const char* id : {"foundAllDifferences", "bonusDaily", "bonusForSpeed", "bonusNoWildcardUsed"})
        lines = Config::getText(id) + "\n" + lines;
    struct Case {
        double width, height;
        bool fullSize;
    };
    // The lower images of a tablet's level, a small phone's (640 x 1136 at 326 dpi) and a
    // 320 x 480 phone's.
    for (const Case& c : {Case{768, 511, true}, Case{320, 283, false}, Case{320, 239, false}}) {
        SCOPED_TRACE(c.height);
        LevelCover cover(c.width, c.height, 0xE6E0D8);
        cover.setTitle("Image #1");
        cover.setSubTitle("Perfect!");
        cover.setBonusInfo(lines);
        display::TextField& bonus = cover.bonusInfoField();
        // Size and leading are judged together: full size means both are untouched, and a change
        // to either one counts as shrunk.
        EXPECT_EQ(bonus.format().size == 16 && bonus.format().leading == 15, c.fullSize);
        display::TextField& subTitle = *std::dynamic_pointer_cast<display::TextField>(cover.childAt(2));
        ASSERT_EQ(subTitle.text(), "Perfect!");
        // Measured between the texts themselves, not the fields: textBounds() is relative to its
        // field, so the field's y is added on both sides.
        double gap = bonus.y() + bonus.textBounds().y - (subTitle.y() + subTitle.textBounds().bottom());
        EXPECT_GE(gap, 15);
        // Shrunk no more than it takes.
        if (!c.fullSize) {
            // Taking 1 off the size, with the leading in proportion, saves 1 + 15/16 = 1.9375 per
            // line. The limit allows ten times that above the minimum: 15 + 19.375 = 34.375.
            EXPECT_LT(gap, 15 + 2 * 5 * (1 + 15.0 / 16));
            EXPECT_LE(bonus.textBounds().width, cover.contentWidth() - 65);
        }
        // A longer motivation text takes the lines along.
        cover.setSubTitle("Perfect!\nPerfect!");
        // setBonusInfo() is not called again here, so setSubTitle() itself has to lay out the
        // lines anew.
        EXPECT_GE(bonus.y() + bonus.textBounds().y - (subTitle.y() + subTitle.textBounds().bottom()), 15);
    }
}

TEST_F(LevelCoverTest, RingStackSitsInTheContentCorner)
{
    LevelCover cover(320, 239, 0xE6E0D8);
    cover.setNumRings(5);
    auto& stack = *cover.ringStack();
    game::Ring ring;
    EXPECT_DOUBLE_EQ(stack.x(), 20 + 280 - ring.width() / 2);
    EXPECT_DOUBLE_EQ(stack.y(), 20 + 199 - ring.height() / 2);
    EXPECT_EQ(stack.numChildren(), 5);
    // The fifth ring has index 4, and 4 * -3 = -12.
    EXPECT_DOUBLE_EQ(stack.childAt(4)->y(), -12);
    cover.setNumRings(2);
    EXPECT_EQ(stack.numChildren(), 2);
}

TEST_F(LevelCoverTest, TutorialFadesInItsBoxesInTurn)
{
    struct Case {
        bool pause, skip, wildcard;
        // The start hint waits 0.1 s for each box shown: 0.3 with all three, 0.1 with a single
        // one.
        double hintDelay;
    } cases[] = {{true, true, true, 0.3}, {false, false, true, 0.1}, {true, false, false, 0.1}};
    for (const Case& c : cases) {
        auto holder = std::make_shared<display::Container>();
        auto layer = holder->addChild(std::make_shared<TutorialLayer>(320, 480, game::TutorialTips{c.pause, c.skip, c.wildcard}));
        EXPECT_EQ(bool(layer->pauseBox()), c.pause);
        EXPECT_EQ(bool(layer->skipBox()), c.skip);
        EXPECT_EQ(bool(layer->wildcardBox()), c.wildcard);
        EXPECT_FALSE(layer->touchable());
        bool faded = false;
        layer->fadeIn([&] { faded = true; });
        // Just after the hint's delay its fade has barely begun. The next two steps bring the
        // clock to 0.49 and 0.51 s after the delay, on either side of the end of a fade of 0.5 s.
        layer->advanceTime(c.hintDelay + 0.01);
        EXPECT_GT(layer->startHint()->alpha(), 0);
        EXPECT_LT(layer->startHint()->alpha(), 0.1);
        layer->advanceTime(0.48);
        EXPECT_FALSE(faded);
        layer->advanceTime(0.02);
        EXPECT_TRUE(faded);
        EXPECT_DOUBLE_EQ(layer->backdrop()->alpha(), 0.5);
        bool out = false;
        layer->fadeOut([&] { out = true; });
        layer->advanceTime(0.5);
        EXPECT_TRUE(out);
        EXPECT_DOUBLE_EQ(layer->startHint()->alpha(), 0);
    }

    // Both swipe boxes share the room above the level's middle.
    auto holder = std::make_shared<display::Container>();
    auto layer = holder->addChild(std::make_shared<TutorialLayer>(320, 480, game::TutorialTips{.pause = true, .skip = true}));
    // The two boxes leave three equal gaps in 280 points: above, between and below them.
    double gap = (280 - layer->pauseBox()->height() - layer->skipBox()->height()) / 3;
    EXPECT_DOUBLE_EQ(layer->pauseBox()->y(), gap);
    EXPECT_DOUBLE_EQ(layer->skipBox()->y(), gap + layer->pauseBox()->height() + gap);
    EXPECT_DOUBLE_EQ(layer->skipBox()->x() + layer->skipBox()->width(), 320 - 35);
}

TEST_F(LevelCoverTest, SwipeBoxShowsTheGestureEvery2_2Seconds)
{
    auto box = game::SwipeInfoBox::createWithDirectionRight("Swipe right to pause the game.");
    auto advance = [&](double seconds) {
        // Rounding matters because a product such as 0.7 * 240 may come out just under a whole
        // number, and plain truncation would then lose a step.
        for (int i = 0; i < int(std::lround(seconds * 240)); ++i)
            box->advanceTime(1.0 / 240);
    };
    EXPECT_DOUBLE_EQ(box->width(), 170);
    double start = box->icon().x();
    // The icon starts 17.5 left of the centred position, so its slide of 35 ends equally far to
    // the right.
    EXPECT_DOUBLE_EQ(start, std::floor((170 - box->icon().width()) / 2) - 17.5);
    advance(1.0);
    EXPECT_NEAR(box->icon().x(), start + 35, 1e-9);
    // The clock is now at 2.0 s. The way back runs from 1.8 to 2.2, so this is its middle.
    advance(0.8 + 0.2);
    EXPECT_NEAR(box->icon().x(), start + 17.5, 0.5);  // half-way back, a hop above its line
    EXPECT_LT(box->icon().y(), 15 - 9);
    // At 2.7 s the second round, begun at 2.2, is 0.5 s into its slide of 1 s.
    advance(0.2 + 0.5);
    EXPECT_NEAR(box->icon().x(), start + 17.5, 0.5);  // half-way through the next slide
    EXPECT_DOUBLE_EQ(box->icon().y(), 15);
    auto left = game::SwipeInfoBox::createWithDirectionLeft("Swipe left to skip a level.");
    EXPECT_DOUBLE_EQ(left->icon().x(), std::floor((170 - left->icon().width()) / 2) + 17.5);
}

TEST_F(LevelCoverTest, PointingBoxIsWholeStepsHighAndPulses)
{
    game::PointingBox oneLine("Use a wildcard.", game::PointingBox::DIR_UP_LEFT);
    EXPECT_DOUBLE_EQ(oneLine.boxHeight(), 32);
    game::PointingBox twoLines("Use a wildcard if you're stuck.", game::PointingBox::DIR_DOWN_RIGHT, 200);
    EXPECT_DOUBLE_EQ(twoLines.boxHeight(), 64);
    EXPECT_LE(twoLines.boxWidth(), 200);
    EXPECT_DOUBLE_EQ(twoLines.pointer().x(), twoLines.boxWidth() - 16);
    EXPECT_DOUBLE_EQ(twoLines.pointer().y(), 64 - 16);
    EXPECT_NEAR(twoLines.pointer().rotation(), M_PI / 4, 1e-9);
    // The angle is reported within half a turn of zero: 225 - 360 = -135 degrees.
    EXPECT_NEAR(oneLine.pointer().rotation(), -3 * M_PI / 4, 1e-9);  // 225 degrees
    EXPECT_DOUBLE_EQ(oneLine.pointer().quadWidth(), 40);
    // A step of zero seconds already applies the pulse, which stands at 50 at its start, while the
    // pointer was built at 40.
    oneLine.advanceTime(0);
    EXPECT_DOUBLE_EQ(oneLine.pointer().quadWidth(), 50);
    oneLine.advanceTime(M_PI / 3);
    EXPECT_NEAR(oneLine.pointer().quadWidth(), 40, 1e-9);
}

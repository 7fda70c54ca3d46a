/*
 * Tests the level's HUD: the counting score, the wildcard cards, the time bar between the two end
 * bars, and presses on the cards. makeHud() puts a HUD into a container that listens in the
 * level's place and notes the events and scores arriving there. Most tests drive the HUD's clock
 * directly, while the press test puts it on the stage and sends touches through the framework.
 * Wildcard count and time limit share a convention: -1 stands for unlimited.
 */
#include "game/level/LevelGui.h"

#include "game/level/RoundedBar.h"
#include "game/level/TimeBar.h"
#include "platform/display/scene/Container.h"
#include "platform/display/scene/Stage.h"

#include "ViewTest.h"

using game::LevelGui;
using game::TimeBar;

namespace {

class LevelGuiTest : public testsupport::ViewTest {
protected:
    // Listens for the HUD's events on a parent, as the level does.
    std::shared_ptr<LevelGui> makeHud(double width = 320)
    {
        // Each call replaces the holder but keeps the recorded events and scores, so they add up
        // over the HUDs of one test.
        holder = std::make_shared<display::Container>();
        auto hud = holder->addChild(std::make_shared<LevelGui>(width));
        for (const char* type : {LevelGui::WILDCARD_TRIGGERED, LevelGui::SCORE_CHANGED})
            holder->addEventListener(type, [this](display::Event& e) {
                // Only the score event's data is read as a number; the wildcard event is just
                // counted by its type.
                events.push_back(e.type());
                if (e.type() == LevelGui::SCORE_CHANGED)
                    scores.push_back(e.data().toInt());
            });
        return hud;
    }
    int eventCount(const std::string& type) const { return int(std::count(events.begin(), events.end(), type)); }

    // How often the label swells past 1.1 while the HUD's clock runs for the time given.
    static int countPulses(LevelGui& hud, double seconds)
    {
        // Counts the rising edges: a pulse spans many steps of 0.005 s but adds one, when the
        // scale passes 1.1 from below. The extra 0.05 s lets the last pulse settle, so callers can
        // expect a scale of 1 afterwards.
        int pulses = 0;
        bool high = false;
        for (double t = 0; t < seconds + 0.05; t += 0.005) {
            hud.advanceTime(0.005);
            bool now = hud.scoreLabel().scale() > 1.1;
            pulses += now && !high;
            high = now;
        }
        return pulses;
    }

    std::shared_ptr<display::Container> holder;
    std::vector<std::string> events;
    std::vector<int> scores;
};

} // namespace

TEST_F(LevelGuiTest, ScorePulsesAndCountsUp)
{
    auto hud = makeHud();
    hud->addScoreAnimated(1000, 0.5);
    // The score itself and its event jump to the final value at once; only the label counts up
    // over the 0.5 s.
    EXPECT_EQ(hud->score(), 1000);
    EXPECT_EQ(scores, std::vector<int>{1000});
    EXPECT_EQ(hud->scoreLabel().text(), "0");
    hud->advanceTime(0.25);
    EXPECT_EQ(hud->scoreLabel().text(), "500");
    hud->advanceTime(0.25);
    EXPECT_EQ(hud->scoreLabel().text(), "1000");

    auto big = makeHud();
    // The comma expression starts the animation before countPulses() gets the HUD, so no step is
    // lost.
    EXPECT_EQ(countPulses((big->addScoreAnimated(1000, 0.5), *big), 0.5), 5);
    EXPECT_DOUBLE_EQ(big->scoreLabel().scale(), 1);
    auto small = makeHud();
    EXPECT_EQ(countPulses((small->addScoreAnimated(50, 0.5), *small), 0.5), 1);
    EXPECT_DOUBLE_EQ(small->scoreLabel().scale(), 1);

    // A new addition stops the running count and goes on from where it was.
    auto twice = makeHud();
    twice->addScoreAnimated(200);
    twice->advanceTime(0.25);
    // At 0.25 s the label shows 100 of 200. The second call raises the goal to 400, and the label
    // runs there from 100, not from 200.
    twice->addScoreAnimated(200);
    EXPECT_EQ(twice->scoreLabel().text(), "100");
    twice->advanceTime(0.5);
    EXPECT_EQ(twice->scoreLabel().text(), "400");
    twice->setScore(7);
    EXPECT_EQ(twice->scoreLabel().text(), "7");
    EXPECT_EQ(scores.back(), 7);
}

TEST_F(LevelGuiTest, WildcardCardsFollowTheCount)
{
    auto hud = makeHud();
    hud->setNumWildcards(3);
    ASSERT_EQ(hud->liveCards().size(), 3u);
    // Held to check below that lowering the count removes the last card and keeps these same two
    // objects.
    auto first = hud->liveCards()[0], second = hud->liveCards()[1];
    // Each card adds 12 to a base of 24: 60 for three, 48 for two, 36 for one.
    EXPECT_DOUBLE_EQ(hud->leftBar().barWidth(), 3 * 12 + 24);
    EXPECT_DOUBLE_EQ(first->x(), 12);
    EXPECT_DOUBLE_EQ(hud->liveCards()[2]->x(), 36);

    hud->setNumWildcards(2);
    EXPECT_EQ(hud->liveCards(), (std::vector{first, second}));
    EXPECT_EQ(hud->numCardsShown(), 2);
    EXPECT_DOUBLE_EQ(hud->leftBar().barWidth(), 2 * 12 + 24);

    // Using one: the count drops at once, the card blows up and goes, the bar follows.
    hud->consumeWildcardAnimated();
    EXPECT_EQ(hud->numWildcards(), 1);
    EXPECT_EQ(hud->numCardsShown(), 2);
    // The card is still blowing up here, so the bar keeps its width for two cards. By 0.8 s the
    // card is gone and the bar has shrunk.
    hud->advanceTime(0.25);
    EXPECT_DOUBLE_EQ(hud->leftBar().barWidth(), 48);
    hud->advanceTime(0.55);
    EXPECT_EQ(hud->numCardsShown(), 1);
    EXPECT_DOUBLE_EQ(hud->leftBar().barWidth(), 36);

    hud->setNumWildcards(-1);
    ASSERT_EQ(hud->liveCards().size(), 1u);
    auto unlimited = hud->liveCards()[0];
    // The single card of an unlimited supply plays the same animation but comes back as the same
    // object, so a second use has to work like the first.
    for (int use = 0; use < 2; ++use) {
        hud->consumeWildcardAnimated();
        hud->advanceTime(0.6);
        EXPECT_LT(unlimited->alpha(), 1);
        EXPECT_GT(unlimited->scale(), 1);
        hud->advanceTime(0.2);
        EXPECT_EQ(hud->numWildcards(), -1);
        EXPECT_EQ(hud->liveCards(), std::vector{unlimited});
        EXPECT_DOUBLE_EQ(unlimited->alpha(), 1);
        EXPECT_DOUBLE_EQ(unlimited->scale(), 1);
    }

    hud->setNumWildcards(0);
    // With none left this must do nothing: counting down from 0 would give -1, which means
    // unlimited.
    hud->consumeWildcardAnimated();
    EXPECT_EQ(hud->numWildcards(), 0);
    EXPECT_FALSE(hud->leftBar().visible());
}

TEST_F(LevelGuiTest, TimeBarSpansBetweenTheEndBars)
{
    auto hud = makeHud(320);
    hud->setTotalTime(90);
    const TimeBar& bar = *hud->timeBar();
    // No cards: the bar starts at the left edge; it ends 2 points into the score bar.
    EXPECT_DOUBLE_EQ(bar.left(), 0);
    double scoreBar = hud->rightBar().barWidth();
    EXPECT_GE(scoreBar, 30);
    EXPECT_DOUBLE_EQ(bar.right(), 320 - scoreBar + 2);
    // The drawn length is cut to whole pixels, so it may fall short of the span's end by up to 1.
    EXPECT_NEAR(bar.currentBarRight(), bar.right(), 1);

    hud->setNumWildcards(3);
    // Three cards make the left bar 60 wide, and the time bar starts 2 points under its edge.
    EXPECT_DOUBLE_EQ(bar.left(), 60 - 2);

    // A wider score pushes the bar's end left while the bar reaches that far...
    hud->setScore(10000);
    EXPECT_GT(hud->rightBar().barWidth(), scoreBar);
    EXPECT_DOUBLE_EQ(bar.right(), 320 - hud->rightBar().barWidth() + 2);
    EXPECT_NEAR(hud->scoreLabel().x(), 320 - (hud->rightBar().barWidth() - 6) / 2, 1e-9);
    // ... and not once the bar has run down short of it; the score bar never shrinks.
    double wide = hud->rightBar().barWidth();
    // A third of the time leaves the bar far short of the score bar, so the wider score below must
    // not move its end.
    hud->setRestTime(30);
    double right = bar.right();
    hud->setScore(1000000);
    EXPECT_DOUBLE_EQ(bar.right(), right);
    hud->setScore(9);
    EXPECT_GE(hud->rightBar().barWidth(), wide);

    // The bar's length is its share of the span, in whole pixels of the screen.
    EXPECT_DOUBLE_EQ(bar.quadWidth(), std::floor(30.0 / 90 * (bar.right() - bar.left())));
    // Without the score bar the span reaches the screen's edge, with no overlap of 2.
    hud->setScoreVisible(false);
    EXPECT_DOUBLE_EQ(bar.right(), 320);

    // From here timeBar() returns null, so the reference taken from it above must not be used any
    // more.
    hud->setTotalTime(-1);
    EXPECT_EQ(hud->timeBar(), nullptr);
    EXPECT_TRUE(hud->infiniteTime());
    EXPECT_EQ(hud->restTime(), -1);
}

TEST_F(LevelGuiTest, CardPressUsesAWildcardUnlessDraggedAway)
{
    auto hud = makeHud();
    hud->setNumWildcards(3);
    hud->setY(240);
    // Touches are looked up on the stage, so the HUD has to hang in the displayed layer, unlike in
    // the other tests.
    layer().addChild(holder);
    auto& touches = framework().touchProcessor();
    // Presses the last card, moves up by endOffset and lets go, with a short run after each touch
    // so that the queue is worked off. The card is half transparent while held and must be opaque
    // again at the end, whether or not the press counted.
    auto press = [&](int id, double endOffset, bool abort) {
        touches.enqueue(id, display::TouchPhase::Began, 30, 240);
        run(0.05);
        EXPECT_DOUBLE_EQ(hud->liveCards().back()->alpha(), 0.5);
        touches.enqueue(id, display::TouchPhase::Moved, 30, 240 - endOffset);
        run(0.05);
        if (abort)
            hud->abortTouches();
        touches.enqueue(id, display::TouchPhase::Ended, 30, 240 - endOffset);
        run(0.05);
        EXPECT_DOUBLE_EQ(hud->liveCards().back()->alpha(), 1);
    };
    // Letting go 60 points away cancels the press and 40 still counts, so the limit lies between
    // them.
    press(1, 60, false);
    EXPECT_EQ(eventCount(LevelGui::WILDCARD_TRIGGERED), 0);
    press(2, 40, false);
    EXPECT_EQ(eventCount(LevelGui::WILDCARD_TRIGGERED), 1);
    // The finger stays on the card, so only abortTouches() can keep the count at 1.
    press(3, 0, true);
    EXPECT_EQ(eventCount(LevelGui::WILDCARD_TRIGGERED), 1);
}

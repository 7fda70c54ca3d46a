/*
 * Plays the level view against a virtual clock and checks what the player would see, hear and
 * earn. The fixture puts a Level on the test stage, passes it the seconds of each frame and feeds
 * it touches, one frame per touch phase. The events that reach the root container are kept with
 * their loop time, so tests can measure the gap between a decision, a sound and the completion. A
 * typical test calls makeLevel, then play to get past the start cover, then taps and runs the
 * clock. Expected times therefore include the frames that the taps themselves use up.
 */
#include "game/level/Level.h"

#include "game/data/Config.h"
#include "game/data/GameMode.h"
#include "game/data/ImageData.h"
#include "game/kit/FoldableQuad.h"
#include "game/level/DiffMarker.h"
#include "game/level/LevelCover.h"
#include "game/level/LevelGui.h"
#include "game/level/LevelImage.h"
#include "game/level/TutorialLayer.h"
#include "platform/display/particles/ParticleSystem.h"
#include "platform/runtime/AppLifecycle.h"
#include "platform/runtime/Device.h"
#include "platform/runtime/RunLoop.h"

#include "ViewTest.h"

#include <cmath>

using game::Config;
using game::GameMode;
using game::Level;
using platform::RunLoop;

namespace {

// A 320 x 480 level (images 320 x 239, the lower one at y = 241) over a 480 x 360
// picture shown whole, at two thirds of a point per pixel. Four differences whose
// touch areas lie apart; the session's frames advance the level.
class LevelTest : public testsupport::ViewTest {
protected:
    // The loop time is stored when the event arrives, because the tests read the list only after
    // the clock has moved on.
    struct Raised {
        std::string type;
        display::EventData data;
        double ms;
    };

    static std::vector<Diff> apart() { return {{105, 85, 30, 30}, {315, 85, 30, 30}, {105, 245, 30, 30}, {315, 245, 30, 30}}; }

    void SetUp() override
    {
        ViewTest::SetUp();
        root = &layer();
        // The listeners sit on the root and not on the level, so they also serve a test that makes
        // a second level, and they are in place before the first one exists.
        for (const char* type : {Level::LEVEL_DECIDED, Level::LEVEL_COMPLETE, Level::RINGS_EARNED, Level::SCORE_CHANGED})
            root->addEventListener(type, [this](display::Event& e) {
                raised.push_back({e.type(), e.data(), RunLoop::main().nowMs()});
            });
        // The level does not advance by itself here: the frame's seconds are handed on to
        // whichever level the fixture holds at the moment. A level replaced by a later makeLevel
        // stands still.
        root->addEventListener(display::Event::ENTER_FRAME, [this](display::Event& e) {
            if (level)
                level->advanceTime(e.data().toNumber());
        });
    }
    void TearDown() override
    {
        // The level has to go before the base class takes down the stage and the run loop it was
        // running on.
        if (level)
            level->removeFromParent(display::Dispose::Yes);
        level.reset();
        ViewTest::TearDown();
    }

    // The number of differences is fixed at four, so a list of differences passed to makeLevel
    // needs four entries. The 20 playable images come back as the last argument of
    // getRestTimeScore in the whole-level test.
    static Level::Definition definition(std::shared_ptr<game::ImageData> data, int imageIndex, int numWildcards)
    {
        return {.width = 320, .height = 480, .imageIndex = imageIndex, .imageData = std::move(data), .numDiffs = 4,
                .numPlayableImages = 20, .numWildcards = numWildcards};
    }
    // Image index 6 is what the cover shows as "Image #7", while index is the level's place in the
    // mode and shows as "Level 1" for 0. A second call replaces the fixture's level but does not
    // take the former one off the stage.
    Level& makeLevel(GameMode& mode, int index, const std::vector<Diff>& diffs = apart(), int numWildcards = 3)
    {
        level = std::make_shared<Level>(definition(imageData(480, 360, 240, diffs), 6, numWildcards));
        level->setup(index, mode);
        root->addChild(level);
        return *level;
    }
    // Activates the level and runs until play has begun (4 s start cover and its fold).
    void play()
    {
        level->activate();
        // The wait ends as soon as the pause does, so the level's clock has hardly moved when play
        // returns. The 20 s are only an upper limit; the cover and its fold need less than 5.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !level->isPaused(); }, 20000));
    }

    // Touches in the level's points.
    void touch(int id, display::TouchPhase phase, double x, double y)
    {
        // The queued touch is handled by the frame that follows, so each call costs 1/60 s of play
        // and a whole tap 2/60 s. Tests that compare clocks count on this.
        framework().touchProcessor().enqueue(id, phase, x, y);
        run(1.0 / 60);
    }
    void tap(double x, double y)
    {
        // A new id per tap keeps it from being taken for the continuation of an earlier finger.
        int id = ++fingers;
        touch(id, display::TouchPhase::Began, x, y);
        touch(id, display::TouchPhase::Ended, x, y);
    }
    display::Point diffCentre(int index) const
    {
        // The bounds are relative to the image, so the lower image's y is added to get a point in
        // the level.
        display::Rectangle area = level->lowerImage().getDifferenceBoundsAt(index);
        return {area.x + area.width / 2, level->lowerImage().y() + area.y + area.height / 2};
    }
    void tapDiff(int index)
    {
        display::Point p = diffCentre(index);
        tap(p.x, p.y);
    }
    // Halfway between the four differences of apart(): their centres lie at x = 80 and 220 and,
    // within the image, at y = 66.4 and 172.6, which makes the middle about (150, 119.5).
    void miss() { tap(150, 241 + 120); }

    int count(const std::string& type) const
    {
        return int(std::count_if(raised.begin(), raised.end(), [&](const Raised& r) { return r.type == type; }));
    }
    // The pointer leads into the list of raised events and holds only until the next event is
    // added, so callers copy the time out before they run the clock again.
    const Raised* first(const std::string& type) const
    {
        for (const Raised& r : raised)
            if (r.type == type)
                return &r;
        return nullptr;
    }
    int markers(const char* type) const
    {
        int n = 0;
        // The cast is unchecked: it relies on the marker layer holding nothing but DiffMarkers.
        for (const auto& child : level->markerLayer().children())
            n += static_cast<const game::DiffMarker&>(*child).type() == type;
        return n;
    }

    display::Container* root = nullptr;
    std::shared_ptr<Level> level;
    std::vector<Raised> raised;
    int fingers = 0;
};

} // namespace

// Follows one perfect game from the start cover to completion, so the order of the steps matters:
// each check describes the state at that moment of the virtual clock.
TEST_F(LevelTest, StartsAfterItsCoverAndPlaysAWholeLevel)
{
    Level& lvl = makeLevel(GameMode::classic(), 0);
    EXPECT_EQ(lvl.numDiffs(), 4);
    EXPECT_EQ(lvl.cover().title(), "Image #7");
    EXPECT_EQ(lvl.cover().subTitle(), "Find 4 differences!");
    EXPECT_EQ(lvl.cover().levelInfo(), "Level 1");
    EXPECT_EQ(lvl.cover().modeInfo(), "Time: 90 seconds");
    EXPECT_FALSE(lvl.hud().visible());

    lvl.activate();
    EXPECT_TRUE(log().contains("[Info] Activated level 0"));
    lvl.activate();
    EXPECT_TRUE(log().contains("[Warning] Ignoring attempt to activate level that's already active."));
    // The next three runs stop at 3.9, 4.1 and 4.9 s: just before the cover's 4 s are over, just
    // after, when the sound and the HUD appear but play is still paused, and after the 0.75 s
    // fold.
    run(3.9);
    EXPECT_TRUE(lvl.isPaused());
    EXPECT_EQ(soundCount("level-start"), 0);
    run(0.2);
    EXPECT_EQ(soundCount("level-start"), 1);
    EXPECT_TRUE(lvl.hud().visible());
    run(0.8);
    EXPECT_FALSE(lvl.isPaused());
    EXPECT_FALSE(lvl.cover().visible());

    for (int i = 0; i < 4; ++i) {
        tapDiff(i);
        EXPECT_EQ(markers(game::DiffMarker::TYPE_FOUND), i + 1);
    }
    EXPECT_TRUE(lvl.isDecided());
    EXPECT_TRUE(lvl.isPaused());
    EXPECT_EQ(soundCount("found-diff"), 4);
    EXPECT_EQ(lvl.numDiffsFoundUnaided(), 4);
    // Four rings by tap, then the bonuses at once: daily 16, speed 4, no wildcard 1.
    std::vector<int> rings;
    for (const Raised& r : raised)
        if (r.type == Level::RINGS_EARNED)
            rings.push_back(r.data.toInt());
    EXPECT_EQ(rings, (std::vector<int>{1, 1, 1, 1, 21}));
    // Each find gave 220 points, 880 together; the remaining time has not been added yet.
    EXPECT_EQ(lvl.score(), 4 * 220);

    // One second later the rest time counts into the score, with the sound of its steps.
    double restTime = lvl.hud().restTime();
    // Worked out from the time left before the clock runs on, since the HUD's rest time is counted
    // down to 0 while it turns into score.
    int restScore = GameMode::classic().getRestTimeScore(restTime, 90, 20);
    run(1.1);
    EXPECT_EQ(soundCount("drrr-4"), 1);
    // Now 2.4 s after the last find, when the count has finished and the bar is empty.
    run(1.3);
    EXPECT_EQ(lvl.hud().restTime(), 0);
    EXPECT_EQ(lvl.score(), 4 * 220 + restScore);
    ASSERT_TRUE(first(Level::LEVEL_DECIDED));
    EXPECT_TRUE(first(Level::LEVEL_DECIDED)->data.toBool());
    EXPECT_EQ(lvl.cover().subTitle(), "Perfect!");
    EXPECT_EQ(lvl.cover().modeInfo(), "");
    EXPECT_EQ(lvl.cover().levelInfo(), "");

    // The cover comes down 1 s after a win by tap and drops 4 + 16 + 4 + 1 rings.
    double decided = first(Level::LEVEL_DECIDED)->ms;
    // waitForSound looks between turns of the loop, so 40 ms, a little over two frames, are
    // allowed for.
    EXPECT_NEAR(waitForSound("level-won") - decided, 1000, 40);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return count(Level::LEVEL_COMPLETE) > 0; }, 30000));
    EXPECT_EQ(lvl.cover().numRings(), 25);
    // The lines stand in the reverse order of the 4 + 16 + 4 + 1 rings: the newest one is on top.
    EXPECT_EQ(lvl.cover().bonusInfo(), "No wildcard used\nSpeed bonus\nDaily bonus\nFound all differences\n");
    EXPECT_TRUE(lvl.isComplete());
    EXPECT_TRUE(lvl.isCompleteWithSuccess());
    EXPECT_TRUE(first(Level::LEVEL_COMPLETE)->data.toBool());
    // Either way of being gone will do: made invisible, or squashed to no height.
    EXPECT_FALSE(lvl.hud().visible() && lvl.hud().scaleY() > 0);
}

// The cover's mask is a FoldableQuad only while a fold is running and null before and after, so
// the heights of its two sides can be read only in between.
TEST_F(LevelTest, TheCoverFoldsAwayAndBackRightCornerFirst)
{
    Level& lvl = makeLevel(GameMode::zen(), 0);
    lvl.activate();
    tap(160, 100);  // at once instead of after 4 s
    auto fold = std::dynamic_pointer_cast<game::FoldableQuad>(lvl.cover().mask());
    ASSERT_TRUE(fold);
    const double h = lvl.imageHeight();
    // After 0.5 of the 0.75 s the right side has closed completely while the left is still on its
    // way.
    run(0.5);
    EXPECT_NEAR(fold->rightHeight(), 0, 1e-9);
    EXPECT_GT(fold->leftHeight(), 0.2 * h);
    EXPECT_LT(fold->leftHeight(), 0.8 * h);
    run(0.3);
    EXPECT_EQ(lvl.cover().mask(), nullptr);
    EXPECT_FALSE(lvl.cover().visible());
    EXPECT_FALSE(lvl.isPaused());

    for (int i = 0; i < 4; ++i)
        tapDiff(i);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return soundCount("level-won") > 0; }, 10000));
    // The mask has to be fetched again: the first fold's quad was dropped when it ended, and the
    // cover's return uses the mask anew.
    fold = std::dynamic_pointer_cast<game::FoldableQuad>(lvl.cover().mask());
    ASSERT_TRUE(fold);
    EXPECT_TRUE(lvl.cover().visible());
    EXPECT_LT(fold->rightHeight(), 0.1 * h);
    EXPECT_NEAR(fold->leftHeight(), 0, 1e-9);
    // On the way back the right side leads as well: it has reached full height while the left is
    // still below 80 %.
    run(0.5);
    EXPECT_NEAR(fold->rightHeight(), h, 1e-9);
    EXPECT_LT(fold->leftHeight(), 0.8 * h);
    run(0.3);
    EXPECT_EQ(lvl.cover().mask(), nullptr);
    EXPECT_TRUE(lvl.cover().visible());
}

TEST_F(LevelTest, ATapFindsTheLowestOverlappingDifferenceNotYetFound)
{
    // The first two rectangles only meet, at picture x = 230 or 153 points, but their touch areas
    // are larger and overlap around that line.
    Level& lvl = makeLevel(GameMode::classic(), 0, {{200, 150, 30, 30}, {230, 150, 30, 30}, {60, 80, 30, 30}, {400, 80, 30, 30}});
    play();
    double x = 0, y = 0;
    // Searches along the row through both centres, y = 110 in the image, for a point that hits two
    // differences. If there is none, x and y stay 0 and the assertion after the loop stops the
    // test.
    for (double probe = 100; probe < 220; probe += 1) {
        auto hits = lvl.lowerImage().checkForDifferenceAt(probe, 110);
        if (hits.size() == 2) {
            x = probe;
            y = 241 + 110;
        }
    }
    auto hits = lvl.lowerImage().checkForDifferenceAt(x, y - 241);
    ASSERT_EQ(hits.size(), 2u);
    tap(x, y);
    // The first tap takes the first entry of the hit list and leaves the other open; the same tap
    // again then takes the second.
    EXPECT_EQ(lvl.foundIndices(), std::vector<int>{hits[0]});
    tap(x, y);
    EXPECT_EQ(lvl.foundIndices(), (std::vector<int>{hits[0], hits[1]}));

    // A tap on what is found already: no score, no time, no sound.
    int score = lvl.score();
    double rest = lvl.hud().restTime();
    std::size_t soundsBefore = sounds().size();
    tap(x, y);
    EXPECT_EQ(lvl.foundIndices().size(), 2u);
    EXPECT_EQ(lvl.score(), score);
    // Only the tap's own two frames come off the clock, so no penalty was charged.
    EXPECT_NEAR(lvl.hud().restTime(), rest - 2.0 / 60, 1e-9);
    EXPECT_EQ(sounds().size(), soundsBefore);
}

TEST_F(LevelTest, AMissSoundsShakesAndShowsItsPenaltyOnTheTimeBar)
{
    // The penalty is a fifth of the level's time: 18 of 90 s here, and 0.8 of 4 s in the next
    // test.
    Level& lvl = makeLevel(GameMode::classic(), 0);
    play();
    double elapsed = lvl.elapsedTime(), rest = lvl.hud().restTime();
    int id = ++fingers;
    touch(id, display::TouchPhase::Began, 150, 361);
    touch(id, display::TouchPhase::Ended, 150, 361);
    EXPECT_EQ(soundCount("error"), 1);
    // Two frames pass with the touch.
    EXPECT_NEAR(lvl.elapsedTime() - elapsed, 18 + 2.0 / 60, 1e-9);
    // The bar loses exactly what the clock gains, penalty and frames alike, so the two cannot
    // drift apart.
    EXPECT_NEAR(rest - lvl.hud().restTime(), 18 + 2.0 / 60, 1e-9);
    // The images, markers, cover and HUD shake together and come back.
    EXPECT_GT(std::abs(lvl.content().x()), 0.1);
    run(0.35);
    EXPECT_NEAR(lvl.content().x(), 0, 1e-9);
}

TEST_F(LevelTest, AMissWithLessTimeLeftThanItsPenaltyEndsTheLevelAtOnce)
{
    Level& lvl = makeLevel(GameMode::classic(), 22);  // 4 s, a penalty of 0.8 s
    play();
    tapDiff(0);
    // Leaves about 4 - 3.5 - 2/60 = 0.47 s, less than the 0.8 s a miss costs.
    run(3.5);
    ASSERT_FALSE(lvl.isDecided());
    EXPECT_EQ(soundCount("tick-tock"), 1) << "from 3 s left";
    int id = ++fingers;
    touch(id, display::TouchPhase::Began, 150, 361);
    // Pressing alone decides nothing; the miss counts when the finger lifts.
    EXPECT_FALSE(lvl.isDecided());
    touch(id, display::TouchPhase::Ended, 150, 361);
    EXPECT_TRUE(lvl.isDecided());
    EXPECT_FALSE(lvl.isCompleteWithSuccess());
    EXPECT_EQ(lvl.hud().restTime(), 0);

    // The missed ones are shown one every 0.25 s, then the end cover waits 6 s.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return count(Level::LEVEL_DECIDED) > 0; }, 5000));
    // Four differences less the one found; each marker comes with its own sound.
    EXPECT_EQ(markers(game::DiffMarker::TYPE_MISSED), 3);
    EXPECT_EQ(soundCount("sproing"), 3);
    EXPECT_FALSE(first(Level::LEVEL_DECIDED)->data.toBool());
    EXPECT_EQ(lvl.cover().subTitle(), "The time is up!");
    double decided = first(Level::LEVEL_DECIDED)->ms;
    EXPECT_NEAR(waitForSound("level-lost") - decided, 6000, 40);
}

TEST_F(LevelTest, AutomaticWildcardsAtTimeUpShowTheirMarkersAndCards)
{
    Config::setAutoWildcardEnabled(true);
    // Four wildcards for the three differences left open, so one must remain when the time is up.
    Level& lvl = makeLevel(GameMode::classic(), 22, apart(), 4);
    play();
    tapDiff(0);
    // Nothing is tapped from here on: the 4 s simply run out and the wildcards turn the loss into
    // a win.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return lvl.isDecided(); }, 5000));
    EXPECT_TRUE(lvl.isCompleteWithSuccess());
    EXPECT_EQ(markers(game::DiffMarker::TYPE_WILDCARD), 3);
    EXPECT_EQ(lvl.hud().numWildcards(), 1);
    // A win by wildcard waits 4.5 s before the cover comes down.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return count(Level::LEVEL_DECIDED) > 0; }, 5000));
    double decided = first(Level::LEVEL_DECIDED)->ms;
    EXPECT_NEAR(waitForSound("level-won") - decided, 4500, 40);
}

TEST_F(LevelTest, HintsSparkleOnADifferenceWhileThePlayerSearches)
{
    // Classic's first level: the first hint after 18 s, then every 9 s.
    Level& lvl = makeLevel(GameMode::classic(), 0);
    play();
    // The checks stand at 17.9 and 18.1 s, on either side of the first hint.
    run(18 - 0.1);
    EXPECT_EQ(lvl.sparkleLayer().numChildren(), 0);
    run(0.2);
    // Two emitters, dark and light, at the centre of a difference on either image.
    ASSERT_EQ(lvl.sparkleLayer().numChildren(), 2);
    auto emitter = std::dynamic_pointer_cast<display::ParticleSystem>(lvl.sparkleLayer().childAt(0));
    ASSERT_TRUE(emitter);
    EXPECT_GT(emitter->numParticles(), 0);
    bool onADifference = false;
    // Which difference and which image get the hint is left open, so all eight places are tried.
    // The upper image starts at y = 0.
    for (int i = 0; i < 4; ++i) {
        display::Rectangle area = lvl.lowerImage().getDifferenceBoundsAt(i);
        for (double imageY : {0.0, lvl.lowerImage().y()})
            onADifference |= emitter->emitterX() == area.x + area.width / 2 &&
                             std::abs(emitter->emitterY() - (imageY + area.y + area.height / 2)) < 1e-9;
    }
    EXPECT_TRUE(onADifference);
    // They emit for 2 s and go once their last particle is gone.
    run(3.2);
    EXPECT_EQ(lvl.sparkleLayer().numChildren(), 0);
    // Comes to 18.1 + 9 = 27.1 s, just past the second hint at 27.
    run(9 - 3.2);
    EXPECT_EQ(lvl.sparkleLayer().numChildren(), 2);
}

TEST_F(LevelTest, ASwipeFromTheLeftEdgeAnAbortedTouchOrATapWhileTheAppIsInactiveIsNoTap)
{
    makeLevel(GameMode::classic(), 0);
    play();
    // Below the HUD's cards, above the first difference's touch area.
    const double y = 241 + 25;
    // Each gesture moves 50 points to the right at the same height, so only its start and the
    // abort tell the cases apart. The error sound stands for a tap that was accepted and missed.
    auto gesture = [&](double startX, bool abort) {
        int id = ++fingers;
        touch(id, display::TouchPhase::Began, startX, y);
        touch(id, display::TouchPhase::Moved, startX + 30, y);
        if (abort)
            level->abortTouches();
        touch(id, display::TouchPhase::Ended, startX + 50, y);
    };
    gesture(3, false);
    EXPECT_EQ(soundCount("error"), 0);
    // Starts well clear of the edge, so it would count as a miss if the abort did not cancel it.
    // The start at 10 below shows that such a movement does count.
    gesture(20, true);
    EXPECT_EQ(soundCount("error"), 0);
    gesture(10, false);
    EXPECT_EQ(soundCount("error"), 1);
    // The same miss is tried while the app is inactive and once it is active again; only the
    // second may add a sound.
    platform::AppLifecycle::notifyDeactivated();
    miss();
    EXPECT_EQ(soundCount("error"), 1);
    platform::AppLifecycle::notifyActivated();
    miss();
    EXPECT_EQ(soundCount("error"), 2);
}

TEST_F(LevelTest, SetUpAgainForANewSessionAndDisposedWithItsImageData)
{
    Level& lvl = makeLevel(GameMode::classic(), 22);
    EXPECT_EQ(lvl.totalTime(), 4);
    EXPECT_EQ(lvl.cover().levelInfo(), "Level 23");
    // The same object is set up anew: time, HUD and cover texts must all come from the new mode
    // and index, with nothing left of the 4 s level.
    lvl.setup(0, GameMode::classic());
    EXPECT_EQ(lvl.totalTime(), 90);
    EXPECT_EQ(lvl.hud().restTime(), 90);
    EXPECT_EQ(lvl.cover().levelInfo(), "Level 1");
    EXPECT_EQ(lvl.cover().modeInfo(), "Time: 90 seconds");
    lvl.setup(0, GameMode::zen());
    EXPECT_TRUE(lvl.infiniteTime());
    EXPECT_FALSE(lvl.scoresEnabled());
    EXPECT_EQ(lvl.cover().modeInfo(), "No time limit");

    // This level is never set up or put on the stage. Disposing it unloads the image data although
    // the test still holds a pointer to it.
    std::shared_ptr<game::ImageData> data = imageData(480, 360, 240, apart());
    auto owner = std::make_shared<Level>(definition(data, 1, 3));
    ASSERT_TRUE(data->origTexture());
    owner->dispose();
    EXPECT_FALSE(data->isLoaded());
    EXPECT_EQ(data->origTexture(), nullptr);
}

TEST_F(LevelTest, TouchingDuringTheRingDropHurriesIt)
{
    auto dropTime = [&](bool hurry) {
        // Both lists must be emptied before the second run, or its waits would end at once on the
        // first run's sound and event.
        raised.clear();
        clearSounds();
        Level& lvl = makeLevel(GameMode::zen(), 0);
        // Takes the daily bonus of 16 rings out of the drop, leaving 4 + 4 + 1.
        lvl.setHadPerfectLevelToday(true);
        play();
        for (int i = 0; i < 4; ++i)
            tapDiff(i);
        double down = waitForSound("level-won");
        EXPECT_GT(down, 0);
        if (hurry) {
            // One second after the cover starts down is 0.75 s of fold and 0.25 s of drops, which
            // is where the hurried sum below splits.
            run(1);
            tap(150, 100);
            EXPECT_DOUBLE_EQ(lvl.timeMultiplier(), 8);
        }
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return count(Level::LEVEL_COMPLETE) > 0; }, 20000));
        double complete = first(Level::LEVEL_COMPLETE)->ms;
        level->removeFromParent(display::Dispose::Yes);
        return (complete - down) / 1000;
    };
    // Zen: 4 rings found, speed bonus 4, no wildcard 1; 0.75 s to fold the cover down,
    // 1.55 + 1.55 + 1.1 s of drops, then 2 s before the level completes.
    double normal = dropTime(false);
    // Comes to 6.95 s.
    EXPECT_NEAR(normal, 0.75 + 1.55 + 1.55 + 1.1 + 2, 0.2);
    double hurried = dropTime(true);
    // Only the remaining 3.95 s of drops run eight times as fast, about 0.49 s; the closing 2 s
    // keep their length. The sum is about 3.49 s.
    EXPECT_NEAR(hurried, 0.75 + 0.25 + (1.55 + 1.55 + 1.1 - 0.25) / 8 + 2, 0.2);
}

TEST_F(LevelTest, WildcardsFromTheHud)
{
    Level& lvl = makeLevel(GameMode::classic(), 0, apart(), 1);
    play();
    // The card stack lies at the HUD's left end, on the level's middle line.
    tap(20, 240);
    EXPECT_EQ(lvl.numWildcardsUsed(), 1);
    EXPECT_EQ(lvl.numWildcards(), 0);
    EXPECT_EQ(markers(game::DiffMarker::TYPE_WILDCARD), 1);
    EXPECT_EQ(soundCount("wildcard-used"), 1);
    EXPECT_TRUE(Config::hasUsedWildcard());
    run(1);
    // The only wildcard is gone, so the same tap must leave the count at 1.
    tap(20, 240);
    EXPECT_EQ(lvl.numWildcardsUsed(), 1);
}

TEST_F(LevelTest, TheTutorialWaitsForATouchOrTenSeconds)
{
    Level& lvl = makeLevel(GameMode::zen(), 0);
    lvl.addTutorialBoxes({.pause = true, .skip = true, .wildcard = true});
    ASSERT_TRUE(lvl.tutorialLayer());
    lvl.activate();
    // Adds up to 5.75 s. Without tutorial boxes play would have begun by now, but the level stays
    // paused.
    run(4.1 + 0.75 + 0.6 + 0.3);  // start cover, fold, fade-in
    EXPECT_TRUE(lvl.isPaused());
    EXPECT_TRUE(lvl.tutorialLayer());
    // Still within the ten seconds, so it is the tap that follows, and not the timeout, that ends
    // the tutorial.
    run(9);
    EXPECT_TRUE(lvl.isPaused());
    tap(160, 400);
    run(0.6);
    EXPECT_FALSE(lvl.isPaused());
    EXPECT_FALSE(lvl.tutorialLayer());

    Level& other = makeLevel(GameMode::zen(), 0);
    // With no box asked for, no layer is made at all.
    other.addTutorialBoxes({});
    EXPECT_FALSE(other.tutorialLayer());
}

TEST_F(LevelTest, HighlightsTheDifferencesUntilTheEndCover)
{
    Config::setHighlightDiffs(true);
    // The first difference touches the picture's left edge, the place where its mark could stick
    // out of the image. The setting comes first because the marks are expected as soon as the
    // level is set up.
    Level& lvl = makeLevel(GameMode::zen(), 0, {{0, 150, 60, 60}, {315, 85, 30, 30}, {105, 245, 30, 30}, {315, 245, 30, 30}});
    ASSERT_EQ(lvl.highlightLayer().numChildren(), 4);
    for (const auto& mark : lvl.highlightLayer().children()) {
        EXPECT_GE(mark->x(), 0);
        EXPECT_LE(mark->x() + mark->width(), 320 + 1e-9);
        EXPECT_DOUBLE_EQ(mark->alpha(), 0.3);
    }
    play();
    for (int i = 0; i < 4; ++i)
        tapDiff(i);
    // The sound marks the moment the end cover starts down; the marks must be gone by then.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return soundCount("level-won") > 0; }, 10000));
    EXPECT_EQ(lvl.highlightLayer().numChildren(), 0);
}

// The margin is static and the device kind global, so the last three lines matter to later tests
// as well: zero insets bring back 7, and the kind returns to Desktop.
TEST_F(LevelTest, TheOuterMarginMakesRoomForAnIPadsCutout)
{
    Level::updateOuterMargin(24, 20);
    EXPECT_EQ(Level::OUTER_MARGIN, 7) << "not an iPad";
    platform::Device::setKind(platform::DeviceKind::IPad);
    Level::updateOuterMargin(24, 20);
    EXPECT_EQ(Level::OUTER_MARGIN, 24);
    Level::updateOuterMargin(0, 0);
    EXPECT_EQ(Level::OUTER_MARGIN, 7);
    platform::Device::setKind(platform::DeviceKind::Desktop);
}

TEST_F(LevelTest, HidesWhileWhollyRightOfTheScreen)
{
    Level& lvl = makeLevel(GameMode::classic(), 0);
    // With a margin of 7 the level is hidden at x = 326 and shown at 325.5. The frames run in
    // between let it update its visibility, which needs advanceTime to go on while it is hidden.
    lvl.setX(320 + Level::OUTER_MARGIN - 1);
    run(0.05);
    EXPECT_FALSE(lvl.visible());
    lvl.setX(320 + Level::OUTER_MARGIN - 1.5);
    run(0.05);
    EXPECT_TRUE(lvl.visible());
}

TEST_F(LevelTest, ResizedInPlayItKeepsClockFindsAndScoreAndItsDifferencesMoveWithThePicture)
{
    Level& lvl = makeLevel(GameMode::classic(), 0);
    play();
    tapDiff(0);
    run(2);
    const double elapsed = lvl.elapsedTime(), rest = lvl.hud().restTime();
    const int score = lvl.score();
    // Where difference 1 lies in the 480 x 360 picture, shown whole at 320 x 239.
    const display::Point before = diffCentre(1);
    // Converts the centre back to picture coordinates, about (330, 100), which do not depend on
    // the level's size and so can be compared after the change.
    const display::Point inPicture(before.x * 480 / 320, (before.y - lvl.lowerImage().y()) * 360 / lvl.imageHeight());

    // Narrower and shorter: the picture shows whole in 300 x 199 point images.
    lvl.setSize(300, 400);
    // With the gap of 2 the lower image now starts at (400 + 2) / 2 = 201. No frame has run since
    // the resize, so clock and rest time must match exactly.
    const double h = lvl.imageHeight(), lowerY = lvl.lowerImage().y();
    EXPECT_EQ(lvl.elapsedTime(), elapsed);
    EXPECT_EQ(lvl.hud().restTime(), rest);
    EXPECT_EQ(lvl.score(), score);
    EXPECT_EQ(lvl.foundIndices(), std::vector<int>{0});
    EXPECT_DOUBLE_EQ(lowerY, (400 + Config::GAP_BETWEEN_IMAGES) / 2);
    EXPECT_EQ(lvl.hud().hudWidth(), 300);
    EXPECT_EQ(lvl.hud().y(), 200);
    EXPECT_EQ(lvl.cover().coverWidth(), 300);
    EXPECT_EQ(lvl.cover().coverHeight(), h);

    display::Point centre = diffCentre(1);
    // 330 * 300 / 480 = 206.25, where it was 220 before.
    EXPECT_NEAR(centre.x, inPicture.x * 300 / 480, 1e-6);
    EXPECT_NEAR(centre.y, lowerY + inPicture.y * h / 360, 1e-6);
    // The marker of difference 0 stands on it again, at its size for the new height.
    const display::DisplayObject& marker = *lvl.markerLayer().childAt(0);
    // The marker's position is its centre and relative to the image, so lowerY is added for the
    // comparison with diffCentre.
    EXPECT_NEAR(marker.x(), diffCentre(0).x, 1e-6);
    EXPECT_NEAR(marker.y() + lowerY, diffCentre(0).y, 1e-6);
    EXPECT_NEAR(marker.width(), 400.0 / 14, 1e-6);

    tapDiff(1);
    EXPECT_EQ(lvl.foundIndices(), (std::vector<int>{0, 1}));
    EXPECT_EQ(markers(game::DiffMarker::TYPE_FOUND), 2);
    run(1);
    // The second tap's two frames count along with the 1 s.
    EXPECT_NEAR(lvl.elapsedTime(), elapsed + 1 + 2.0 / 60, 1e-6);
}

TEST_F(LevelTest, ResizedWhileItsCoverFoldsAwayTheFoldGoesOnOverTheNewCover)
{
    Level& lvl = makeLevel(GameMode::zen(), 0);
    lvl.activate();
    tap(160, 100);
    // Well inside the 0.75 s fold, so the resize meets it halfway.
    run(0.3);
    const double before = lvl.imageHeight();
    lvl.setSize(300, 400);
    // The running fold is stretched to the new size: 300 / 320 = 0.9375 across and 199 / 239,
    // about 0.83, down. Use the reference only before the next run, in which the cover drops its
    // mask.
    const display::DisplayObject& fold = *lvl.cover().mask();
    EXPECT_NEAR(fold.scaleX(), 300.0 / 320, 1e-9);
    EXPECT_NEAR(fold.scaleY(), lvl.imageHeight() / before, 1e-9);
    // 0.9 s after the tap the fold has ended on time, so the resize neither restarted nor stopped
    // it.
    run(0.6);
    EXPECT_EQ(lvl.cover().mask(), nullptr);
    EXPECT_FALSE(lvl.isPaused());
}

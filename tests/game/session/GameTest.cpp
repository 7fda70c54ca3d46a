/*
 * Takes a Game session through its phases, from its start to the right of the screen through play,
 * pause, skip and exit, and checks the strip of levels, the pause board and the log. Tests that
 * need a level in play begin with play(); the others make a session and prepare it or place its
 * strip directly. A phase usually changes at once while the strip follows over PHASE_MOVE_TIME, so
 * positions are read after settleMove() or a runUntil() that waits for the move's end. Leaving the
 * app is the exception: phase and strip jump together.
 */
#include "SessionTest.h"

#include "game/board/PauseBoard.h"
#include "game/kit/DirectionalButton.h"
#include "game/data/AlbumStats.h"
#include "game/data/Config.h"
#include "game/data/GameMode.h"
#include "game/level/Level.h"
#include "game/level/LevelGui.h"
#include "game/modals/InputDialog.h"
#include "game/modals/WaitModal.h"
#include "platform/runtime/AppLifecycle.h"
#include "platform/runtime/Log.h"

#include <cmath>

using game::Config;
using game::Game;
using game::GameMode;
using game::Level;
using Phase = game::Game::Phase;

namespace {

class GameTest : public testsupport::SessionTest {
protected:
    // In play on the first level, the tips gone.
    void play(GameMode& mode)
    {
        // The images come first: a session prepared without one opens the wait dialog and stays
        // there until downloads arrive.
        downloadImages();
        makeGame(mode);
        moveIn();
        untilPlaying();
    }
    // The extra tenth of a second carries the clock past the end of the move, so the strip rests
    // at its target when the checks read it.
    void settleMove() { run(Game::PHASE_MOVE_TIME + 0.1); }
    // One screen plus the gap between levels, 320 + 7 = 327. The tests compare with the truncated
    // value, as the strip comes to rest on whole points.
    double pauseX() const { return kWidth + Level::OUTER_MARGIN; }
};

TEST_F(GameTest, TheBoardFillsTheScreenFromItsMarginAtThePausePosition)
{
    downloadImages(2);
    struct Case {
        double width, boardWidth, margin;
    };
    // Board and margin add up to the screen: 300 + 20, 450 + 150, 360 + 40. Nine tenths of the
    // widths would be 288, 540 and 360, so the cases cover a board wider than that, one narrower
    // and one equal to it.
    for (const Case& c : {Case{320, 300, 20}, Case{600, 450, 150}, Case{400, 360, 40}}) {
        Game& session = makeGame(GameMode::classic(), c.width, kHeight);
        EXPECT_EQ(session.pauseBoard().boardWidth(), c.boardWidth) << c.width;
        // At the pause position the board's left edge is at the margin.
        EXPECT_DOUBLE_EQ(session.pauseBoard().x() + session.targetX(Phase::Pause), c.margin) << c.width;
        EXPECT_DOUBLE_EQ(session.pauseBoard().x() + session.pauseBoard().boardWidth() + session.targetX(Phase::Pause),
                         c.width)
            << c.width;
        EXPECT_EQ(session.backdrop().width(), 3 * c.width);
        EXPECT_EQ(session.startFlasher().alpha(), 0);
        // Before it moves in: off to the right, the board hidden, the first level
        // centred at its container's middle.
        EXPECT_EQ(session.sessionX(), 2 * c.width);
        EXPECT_FALSE(session.pauseBoard().visible());
        EXPECT_EQ(session.currentLevel()->x(), -c.width / 2);
        EXPECT_EQ(session.phase(), Phase::Init);
    }
}

TEST_F(GameTest, ThePositionTiltsTheLevelsMovesTheBackgroundAndShowsTheBoard)
{
    downloadImages(2);
    Game& session = makeGame(GameMode::classic());
    // A length of kHeight turned by this angle reaches 55 points out of its plane, so the full
    // tilt depends on the screen's height.
    double tilt = std::asin(55 / kHeight);
    // The ramp runs from 32 to 320, and 32 + 144 = 176 is its middle, hence half the tilt. 31 lies
    // just below the ramp, 500 past its end, and -327 shows that a strip to the left of play stays
    // flat.
    struct Case {
        double x, tilt;
    };
    // Flat up to a tenth of the width, fully tilted beyond the width, linear between.
    for (const Case& c : {Case{0, 0}, Case{31, 0}, Case{32 + 144, tilt / 2}, Case{320, tilt}, Case{500, tilt},
                          Case{-327, 0}}) {
        session.setSessionX(c.x);
        EXPECT_NEAR(session.levelContainer().rotationY(), c.tilt, 1e-12) << c.x;
        // The photo's offset is zero where a session starts, at 2 * kWidth, and changes by
        // PARALLAX for each point the strip moves: at x = 0 it is -640 * PARALLAX.
        EXPECT_DOUBLE_EQ(background().offsetX(), (c.x - 2 * kWidth) * Game::PARALLAX) << c.x;
        // Before the first level has started the board stays hidden wherever the strip is.
        EXPECT_FALSE(session.pauseBoard().visible()) << c.x;
    }
}

TEST_F(GameTest, PreparesOnceThenTheStartOfEachLevelPreparesTheNext)
{
    downloadImages();
    Game& session = makeGame(GameMode::classic());
    // makeGame() leaves a current level with none after it, so the prepare() below makes the
    // second level.
    EXPECT_EQ(session.nextLevel(), nullptr);
    session.prepare();
    ASSERT_TRUE(runUntil([&] { return session.nextLevel() != nullptr; }));
    // With a next level standing ready, a further prepare() throws instead of replacing it.
    EXPECT_THROW(session.prepare(), std::logic_error);
}

TEST_F(GameTest, SwipesOfNinetyNinePointsSpringBackAndOfAHundredPause)
{
    play(GameMode::classic());
    Game& session = game();
    double tilt = std::asin(55 / kHeight);

    // One point short of a pause: the session moves to Play again, which takes the strip back to 0
    // and leaves the board hidden.
    swipe(100, 200, 99);
    EXPECT_EQ(session.phase(), Phase::Play);
    EXPECT_TRUE(log().contains("[Info] Moving to phase: phasePlay"));
    settleMove();
    EXPECT_EQ(session.sessionX(), 0);
    EXPECT_EQ(session.levelContainer().rotationY(), 0);
    EXPECT_FALSE(session.pauseBoard().visible());
    // The swipe was no tap: no miss cost a fifth of the 90 s.
    EXPECT_LT(session.currentLevel()->elapsedTime(), 18);

    swipe(100, 200, 100);
    // The phase is Pause as soon as the finger lifts, before the strip has arrived; the board, the
    // tilt and the photo are checked after the move.
    EXPECT_EQ(session.phase(), Phase::Pause);
    EXPECT_TRUE(Config::hasSwipedToPause());
    settleMove();
    EXPECT_EQ(session.sessionX(), std::trunc(pauseX()));
    EXPECT_TRUE(session.pauseBoard().visible());
    EXPECT_DOUBLE_EQ(session.levelContainer().rotationY(), tilt);
    EXPECT_DOUBLE_EQ(background().offsetX(), (std::trunc(pauseX()) - 2 * kWidth) * Game::PARALLAX);

    // The level stands still at the pause board.
    double elapsed = session.currentLevel()->elapsedTime();
    run(2);
    EXPECT_EQ(session.currentLevel()->elapsedTime(), elapsed);
}

TEST_F(GameTest, ALeftSwipeSpringsBackInClassic)
{
    play(GameMode::classic());
    // At 150 points the swipe is long enough; it is the mode that gives it nowhere to go. The same
    // swipe skips in Zen.
    swipe(250, 200, -150);
    EXPECT_EQ(game().phase(), Phase::Play);
    settleMove();
    EXPECT_EQ(game().sessionX(), 0);
    EXPECT_FALSE(Config::hasSwipedToSkip());
}

TEST_F(GameTest, ZenSkipsToThePreparedLevel)
{
    play(GameMode::zen());
    Game& session = game();
    // Kept to show that the skip makes this very level the current one, and does not build
    // another.
    Level* second = session.nextLevel();
    ASSERT_NE(second, nullptr);
    int firstImage = session.currentLevel()->imageIndex();

    // While the skip prepares the level after it, a left swipe has nowhere to go.
    std::vector<Phase> leftWhileUnprepared;
    // The observer runs while the line is being logged, so nextPhase() is asked in the middle of
    // the skip. It captures locals by reference and therefore has to be removed before they go out
    // of scope.
    int observer = platform::Log::addObserver([&](std::string_view line) {
        if (line.find("Preparing next level, then starting current one.") != std::string_view::npos)
            if (!session.nextLevel())
                leftWhileUnprepared.push_back(session.nextPhase(Game::Swipe::Left));
    });
    swipe(250, 200, -150);
    EXPECT_EQ(session.phase(), Phase::Skip);
    EXPECT_TRUE(Config::hasSwipedToSkip());
    // Skip passes back to Play by itself; waiting for nextLevel() as well covers the preparation
    // of the third level.
    ASSERT_TRUE(runUntil([&] { return session.phase() == Phase::Play && session.nextLevel(); }));
    platform::Log::removeObserver(observer);
    // Exactly one entry: the line came once with no next level there, and the answer Play means
    // that the strip would spring back.
    EXPECT_EQ(leftWhileUnprepared, std::vector<Phase>{Phase::Play});

    EXPECT_EQ(session.currentLevel(), second);
    EXPECT_EQ(second->index(), 1);
    EXPECT_TRUE(second->isActive());
    // Level and strip stand where the first level had them in play, so positions do not grow by a
    // screen with each skip.
    EXPECT_EQ(second->x(), -kWidth / 2);
    EXPECT_EQ(session.sessionX(), 0);
    EXPECT_EQ(session.levelContainer().numChildren(), 2);
    EXPECT_NE(session.currentLevel()->imageIndex(), firstImage);
}

TEST_F(GameTest, APhaseChangeWaitsForTheFingerToLift)
{
    play(GameMode::classic());
    Game& session = game();
    down(160, 100);
    // A request made while a finger is down is kept: a second of waiting changes nothing, and
    // lifting the finger carries it out.
    session.moveToPhase(Phase::Pause);
    EXPECT_TRUE(log().contains("[Info] Delaying 'moveToPhase: phasePause' because of active touch"));
    run(1);
    EXPECT_EQ(session.phase(), Phase::Play);
    EXPECT_EQ(session.sessionX(), 0);
    up(160, 100);
    EXPECT_EQ(session.phase(), Phase::Pause);
    settleMove();
    EXPECT_EQ(session.sessionX(), std::trunc(pauseX()));

    // A change while the strip slides is dropped.
    session.moveToPhase(Phase::Play);
    session.moveToPhase(Phase::Exit);
    EXPECT_TRUE(log().contains("[Info] Aborting change from phasePlay to phaseExit because of active phase tween"));
    settleMove();
    // Unlike the request held back by the finger, the one for Exit is not taken up when the move
    // ends.
    EXPECT_EQ(session.phase(), Phase::Play);
    EXPECT_EQ(session.sessionX(), 0);
}

TEST_F(GameTest, TheBackKeyPausesAndThenLeavesThroughTheBoardNeverTheApp)
{
    play(GameMode::classic());
    Game& session = game();
    // True means that the key was handled, which keeps the app's default action from running.
    EXPECT_TRUE(back());
    EXPECT_EQ(session.phase(), Phase::Pause);
    // The first move has to end before the second key, since a phase change during a move is
    // dropped.
    settleMove();
    EXPECT_TRUE(session.pauseBoard().visible());
    EXPECT_TRUE(raised.empty());

    EXPECT_TRUE(back());
    EXPECT_EQ(session.phase(), Phase::Exit);
    settleMove();
    EXPECT_EQ(raised, std::vector<std::string>{"exitGame"});
    EXPECT_EQ(session.sessionX(), 2 * kWidth);
}

TEST_F(GameTest, LeavingTheAppDuringPlayShowsThePauseBoardOnReturn)
{
    play(GameMode::classic());
    Game& session = game();
    // Even with a spring-back on its way, which would take the strip back into play.
    swipe(100, 200, 50);
    platform::AppLifecycle::notifyDeactivated();
    // Checked without running the clock: on deactivation the strip jumps to the pause position
    // instead of sliding there.
    EXPECT_EQ(session.phase(), Phase::Pause);
    EXPECT_EQ(session.sessionX(), std::trunc(pauseX()));
    EXPECT_TRUE(session.pauseBoard().visible());
    platform::AppLifecycle::notifyActivated();
    run(2);
    EXPECT_EQ(session.phase(), Phase::Pause);
    EXPECT_EQ(session.sessionX(), std::trunc(pauseX()));
}

TEST_F(GameTest, LeavingTheAppDuringTheSlideInPausesWithTheLevelReadyToPlay)
{
    downloadImages();
    for (double into : {0.1, 0.4, 0.74}) {
        SCOPED_TRACE(into);
        Game& session = makeGame(GameMode::classic());
        startMoveIn();
        run(into);
        // Makes sure that the case still hits the slide: with a move shorter than 0.74 s the last
        // one would test a session already at rest.
        ASSERT_TRUE(session.isPhaseTweenRunning());
        platform::AppLifecycle::notifyDeactivated();
        EXPECT_EQ(session.phase(), Phase::Pause);
        EXPECT_EQ(session.sessionX(), std::trunc(pauseX()));
        // The first level starts behind the board once the one after it is prepared.
        ASSERT_TRUE(runUntil([&] { return session.nextLevel() && session.pauseBoard().visible(); }, 10));
        EXPECT_TRUE(session.currentLevel()->isActive());
        EXPECT_FALSE(session.isMovingIn());

        platform::AppLifecycle::notifyActivated();
        run(2);
        EXPECT_EQ(session.phase(), Phase::Pause);
        // Coming back to the app does not resume play; it takes the continue button.
        tapOn(session.pauseBoard().continueButton());
        settleMove();
        EXPECT_EQ(session.phase(), Phase::Play);
        EXPECT_EQ(session.sessionX(), 0);
        untilPlaying();
        // Phase Play alone does not show that the level takes input; a tap that finds a difference
        // does.
        display::Point p = differenceOnStage(0);
        tap(p.x, p.y);
        EXPECT_EQ(session.currentLevel()->foundIndices().size(), 1u);
        session.removeFromParent(display::Dispose::Yes);
    }
}

TEST_F(GameTest, AWonLevelHandsScoreAndWildcardsToTheNext)
{
    play(GameMode::classic());
    Game& session = game();
    Level& first = *session.currentLevel();
    int wildcards = first.numWildcards();
    // One difference by wildcard (the leftmost card), the rest by taps.
    const auto& cards = first.hud().liveCards();
    ASSERT_FALSE(cards.empty());
    display::Rectangle card = cards.front()->bounds(nullptr);
    tap(card.x + card.width / 2, card.y + card.height / 2);
    run(1);
    findAll();
    ASSERT_TRUE(first.isDecided());
    // From here on first serves as an address to compare with and is not read again.
    ASSERT_TRUE(runUntil([&] { return session.currentLevel() != &first && session.phase() == Phase::Play; }, 60));
    Level& second = *session.currentLevel();
    EXPECT_EQ(second.index(), 1);
    EXPECT_GT(second.score(), 0);
    EXPECT_EQ(session.pauseBoard().score(), second.score());
    EXPECT_EQ(second.numWildcards(), wildcards - 1);
    EXPECT_EQ(second.numLevelsSinceLastWildcard(), 0);
    // A ring for each difference found by a tap.
    EXPECT_GE(session.numRingsEarned(), 3);
    EXPECT_TRUE(log().contains(R"([Event] LevelComplete: {"album":"default","mode":"modeClassic"})"));
}

TEST_F(GameTest, AfterAGameOverPlayAgainStartsFromNothing)
{
    play(GameMode::classic());
    Game& session = game();
    Level& first = *session.currentLevel();
    // One find gives the game a score, which is what later brings up the name dialog for the local
    // leaderboard.
    display::Point p = differenceOnStage(0);
    tap(p.x, p.y);
    // The 90 s run out.
    ASSERT_TRUE(runUntil([&] { return session.phase() == Phase::Summary; }, 200));
    EXPECT_TRUE(log().contains(R"([Event] GameComplete: {"level":1,"mode":"modeClassic"})"));
    ASSERT_TRUE(runUntil([&] { return session.phase() == Phase::Pause; }, 10));
    EXPECT_EQ(session.pauseBoard().title(), "Game Over");
    EXPECT_EQ(session.pauseBoard().continueButtonText(), "play again");
    EXPECT_EQ(session.numRingsEarned(), 0);
    // The new first level is in place before the button is pressed: alone in its container, at
    // index 0 and not yet started.
    Level& again = *session.currentLevel();
    EXPECT_NE(&again, &first);
    EXPECT_EQ(session.levelContainer().numChildren(), 1);
    EXPECT_EQ(again.index(), 0);
    EXPECT_FALSE(again.isActive());

    // The score made the local board: its name is asked for, the game-services name
    // as the default.
    ASSERT_TRUE(runUntil([&] { return dynamic_cast<game::InputDialog*>(stage().modals().modal()) != nullptr; }, 20));
    auto* name = static_cast<game::InputDialog*>(stage().modals().modal());
    EXPECT_EQ(name->text(), "Player");
    name->pressButton(game::Dialog::BUTTON_OK);
    // The board is locked in position for the name entry, so the continue event is sent after the
    // lock has gone.
    ASSERT_TRUE(runUntil([&] { return !session.pauseBoard().positionLocked(); }, 20));
    EXPECT_EQ(Config::lastPlayerName(), "Player");
    session.pauseBoard().dispatchEventWith(game::PauseBoard::CONTINUE_TRIGGERED);
    ASSERT_TRUE(runUntil([&] { return again.isActive() && session.nextLevel(); }, 10));
    EXPECT_EQ(session.phase(), Phase::Play);
    // Nothing is carried over as it is after a won level: the score is 0 and the wildcards are the
    // mode's full number.
    EXPECT_EQ(again.score(), 0);
    EXPECT_EQ(again.numWildcards(), GameMode::classic().getNumWildcards());
    EXPECT_EQ(session.pauseBoard().title(), "Pause");
    // The board counts levels from 1, the levels' own index starts at 0: board level 1 is index 0,
    // and the next level has index 1.
    EXPECT_EQ(session.pauseBoard().level(), 1);
    EXPECT_EQ(session.nextLevel()->index(), 1);
}

TEST_F(GameTest, WithoutImagesOnTheDeviceItWaitsForTwoDownloads)
{
    // No image yet: the preparation asks for the owned ones behind the wait dialog.
    auto session = std::make_shared<Game>(kWidth, kHeight, GameMode::classic(), player());
    Level* ready = nullptr;
    session->prepare([&](Level& level) { ready = &level; });
    game::WaitModal* dialog = session->waitDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(stage().modals().modal(), dialog);
    EXPECT_TRUE(session->isPreparing());
    ASSERT_TRUE(runUntil([&] { return ready != nullptr; }, 120));
    EXPECT_EQ(session->waitDialog(), nullptr);
    EXPECT_EQ(stage().modals().modal(), nullptr);
    EXPECT_EQ(session->currentLevel(), ready);
    EXPECT_TRUE(player().album()->isImageAvailable(ready->imageIndex()));
    EXPECT_FALSE(session->isPreparing());
    // The test never put this session on the stage, so it disposes of it itself.
    session->dispose();
}

} // namespace

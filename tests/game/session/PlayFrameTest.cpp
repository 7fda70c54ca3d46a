// What a session draws while a level shows, on the real renderer: the level hides the
// background photo and the frosted backdrop beneath it, and what it hides is not drawn.
// At each stage of a level (its slide in, the cover's fold, play, the pause board
// sliding over and standing) the frame must look exactly as when every layer is drawn,
// and in play the screen is filled about once.

#include "SessionTest.h"

#include <algorithm>

#include "game/data/GameMode.h"
#include "game/level/Level.h"
#include "game/session/Game.h"

using game::Game;
using Phase = game::Game::Phase;
using HiddenLayers = display::Painter::HiddenLayers;

namespace {

class PlayFrameTest : public testsupport::SessionTest {
protected:
    PlayFrameTest() : SessionTest(testsupport::KitStage::Screen::Headless) {}

    struct Fill {
        double screens;         // as the game draws the frame
        double screensOfAll;    // with every layer drawn
    };

    // The frame as the game draws it, checked against the same frame with every layer
    // drawn.
    Fill expectSameAsEverythingDrawn(const std::string& when)
    {
        display::Framework& framework = stage().framework();
        platform::Bitmap drawn = stage().shot();
        double screens = framework.painter().coveredPixels() / double(drawn.width * drawn.height);
        framework.painter().setHiddenLayers(HiddenLayers::Drawn);
        platform::Bitmap everything = stage().shot();
        double allScreens = framework.painter().coveredPixels() / double(drawn.width * drawn.height);
        framework.painter().setHiddenLayers(HiddenLayers::Skipped);
        testsupport::KitStage::keep(drawn, "play-frame-" + when);
        EXPECT_GE(allScreens, screens) << when;
        EXPECT_EQ(drawn.width, everything.width);
        EXPECT_EQ(drawn.height, everything.height);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < drawn.pixels.size() && i < everything.pixels.size(); i += 4)
            differing += !std::equal(&drawn.pixels[i], &drawn.pixels[i] + 4, &everything.pixels[i]);
        EXPECT_EQ(differing, 0u) << when;
        return {screens, allScreens};
    }
};

TEST_F(PlayFrameTest, EachStageOfALevelLooksAsWithEveryLayerDrawnAndPlayFillsTheScreenOnce)
{
    downloadImages();
    makeGame(game::GameMode::classic());
    startMoveIn();
    run(Game::PHASE_MOVE_TIME / 2);
    // Half in: the photo and the backdrop show beside the level, and nothing is cut.
    EXPECT_GT(expectSameAsEverythingDrawn("slide-in").screens, 1.5);
    ASSERT_TRUE(runUntil([&] { return game().currentLevel()->isActive(); }));

    tap(kWidth / 2, 100);
    run(0.25);
    expectSameAsEverythingDrawn("fold");

    untilPlaying();
    Fill play = expectSameAsEverythingDrawn("play");
    EXPECT_LT(play.screens, 1.3);
    EXPECT_GT(play.screens, 1.0);
    EXPECT_GT(play.screensOfAll, 2.5);  // the photo, the backdrop and the pictures

    swipe(100, 200, 100);
    run(Game::PHASE_MOVE_TIME / 3);
    expectSameAsEverythingDrawn("pausing");
    ASSERT_TRUE(runUntil([&] { return !game().isPhaseTweenRunning(); }));
    EXPECT_EQ(game().phase(), Phase::Pause);
    expectSameAsEverythingDrawn("pause");

    // Laid out for a narrower screen: the backdrop shows beside the level again.
    game().moveToPhase(Phase::Play);
    ASSERT_TRUE(runUntil([&] { return !game().isPhaseTweenRunning(); }));
    game().setSize(kWidth - 60, kHeight);
    frame();
    EXPECT_GT(expectSameAsEverythingDrawn("narrower").screens, 1.5);
}

} // namespace

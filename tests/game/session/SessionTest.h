#pragma once

#include "LevelAlbumSite.h"

#include "game/data/Player.h"
#include "game/kit/Background.h"
#include "game/session/Game.h"
#include "platform/display/geom/Point.h"
#include "platform/runtime/RunLoop.h"

#include "support/kit/KitStage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// What the session's tests share: a fresh virtual-time loop per test, the kit's stage
// (320 x 480 points; the game's assets, English texts, the sound log), the level album
// site (LevelAlbumSite) with its album activated for a guest who owns the 20 standard
// images, the application background, and a session of a mode on the stage, advanced
// with every frame while no dialog is open, as the root does. Frames run as the loop turns.
//
// Touches go through the framework's queue, one frame each.

namespace testsupport {

class SessionTest : public ::testing::Test {
protected:
    static constexpr double kWidth = 320;
    static constexpr double kHeight = 480;
    static constexpr double kFrame = 1.0 / 60;

    // Suites that look at what is drawn give the stage a screen (in their constructor).
    explicit SessionTest(KitStage::Screen screen = KitStage::Screen::None) : screen_(screen) {}
    void SetUp() override;
    void TearDown() override;

    // Images already on the device before the session starts (all 20 by default).
    void downloadImages(int count = 20);
    // A session of the mode, prepared (its first level built) but not on the stage.
    game::Game& makeGame(game::GameMode& mode, double width = kWidth, double height = kHeight);
    // Adds the session and starts its slide in.
    void startMoveIn();
    // Adds the session, moves it in and runs until the first level is active.
    void moveIn();
    // Runs until the level has lifted its cover and the tips are gone: play.
    void untilPlaying();

    void run(double seconds) { platform::RunLoop::main().runFor(seconds * 1000); }
    bool runUntil(const std::function<bool()>& done, double seconds = 60)
    {
        return platform::RunLoop::main().runUntil(done, seconds * 1000);
    }
    void frame() { run(kFrame); }
    void down(double x, double y, int finger = 1);
    void move(double x, double y, int finger = 1);
    void up(double x, double y, int finger = 1);
    void tap(double x, double y);
    // A tap at the middle of what the object shows.
    void tapOn(const display::DisplayObject& object);
    // A horizontal drag from (x, y) by dx in steps of at most 10 points, lifted at its end.
    void swipe(double x, double y, double dx);
    // Returns whether a listener prevented the platform's default.
    bool back();

    // Where the current level's difference shows on the stage (its lower image).
    display::Point differenceOnStage(int index) const;
    // A tap on every difference of the current level not found yet.
    void findAll();

    KitStage& stage() { return *stage_; }
    game::Game& game() { return *game_; }
    game::Player& player() { return *player_; }
    game::Background& background() { return *background_; }
    const LogCapture& log() const { return stage_->log(); }
    std::vector<std::string> raised;  // "exitGame" and its target ("exitGame:Album")

private:
    KitStage::Screen screen_;
    std::unique_ptr<KitStage> stage_;
    std::unique_ptr<LevelAlbumSite> site_;
    std::unique_ptr<game::Player> player_;
    std::shared_ptr<game::Background> background_;
    std::shared_ptr<game::Game> game_;
    display::ScopedListener frameListener_;
    int nextFinger_ = 100;
};

} // namespace testsupport

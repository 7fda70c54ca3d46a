/*
 * Builds a game session over a virtual clock and plays it through synthetic touches. SetUp
 * prepares the loop, stage, album site and player; a test then calls makeGame, moveIn and
 * untilPlaying in that order before it touches differences. Nothing advances by itself: each touch
 * helper queues one phase and runs one frame, and the frame listener passes that frame's time on
 * to the session. The helpers after makeGame use game_ unchecked, so it has to be called first.
 */
#include "SessionTest.h"

#include "game/data/Album.h"
#include "game/data/AlbumStats.h"
#include "game/data/Config.h"
#include "game/kit/MilkGlass.h"
#include "game/level/Level.h"
#include "game/level/LevelImage.h"
#include "platform/display/input/KeyboardEvent.h"
#include "platform/runtime/AppLifecycle.h"

#include <algorithm>
#include <cmath>

namespace testsupport {

void SessionTest::SetUp()
{
    platform::RunLoop::resetMain({platform::TimeMode::Virtual});
    platform::AppLifecycle::reset();
    stage_ = std::make_unique<KitStage>(kWidth, kHeight, screen_);
    site_ = std::make_unique<LevelAlbumSite>(kHeight);

    player_ = std::make_unique<game::Player>("guest", "Player");
    bool activated = false;
    // Both callbacks capture by reference or through this, so activation has to finish inside
    // settle() below, while the local flag still exists.
    player_->activateAlbum(game::Config::lastAlbumName(), [&] { activated = true; },
                           [this](const std::string& error) {
                               std::string lines;
                               for (const auto& l : log().lines())
                                   lines += l + "\n";
                               FAIL() << error << "\n" << lines;
                           });
    LevelAlbumSite::settle();
    ASSERT_TRUE(activated);
    ASSERT_EQ(player_->albumStats()->numOwnedImages(), 20);

    background_ = std::make_shared<game::Background>(kWidth, kHeight);
    stage_->layer().addChild(background_);
    game::MilkGlass::setBackground(background_);
    frameListener_ = stage_->stage().addEventListener(display::Event::ENTER_FRAME, [this](display::Event& e) {
        if (game_ && game_->isOnStage() && !stage_->modals().modal()) {
            // The extra reference keeps the session alive until advanceTime returns, even if
            // something it triggers replaces game_.
            std::shared_ptr<game::Game> advancing = game_;
            advancing->advanceTime(e.data().toNumber());
        }
    });
}

// Tears down in dependency order: the listener goes first so that no frame reaches a
// half-dismantled session, the session goes before the player it was constructed with, and the
// stage outlasts the layer's children.
void SessionTest::TearDown()
{
    frameListener_.reset();
    if (game_)
        game_->removeFromParent(display::Dispose::Yes);
    game_.reset();
    stage_->layer().removeChildren(0, -1, display::Dispose::Yes);
    background_.reset();
    player_.reset();
    site_.reset();
    stage_.reset();
    platform::AppLifecycle::reset();
    platform::RunLoop::resetMain();
}

// Requests indices 0 to count - 1 and waits up to 120 virtual seconds for the last one, so count
// must be at least 1.
void SessionTest::downloadImages(int count)
{
    game::Album& album = *player_->albumStore();
    std::vector<int> indices;
    for (int i = 0; i < count; ++i)
        indices.push_back(i);
    album.downloadImages(indices);
    ASSERT_TRUE(runUntil([&] { return album.isImageAvailable(count - 1); }, 120));
}

game::Game& SessionTest::makeGame(game::GameMode& mode, double width, double height)
{
    game_ = std::make_shared<game::Game>(width, height, mode, *player_);
    game_->addEventListener(game::Game::EXIT_GAME, [this](display::Event& e) {
        raised.push_back(e.data().isString() ? "exitGame:" + e.data().toString() : "exitGame");
    });
    bool ready = false;
    game_->prepare([&](game::Level&) { ready = true; });
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this method
    // must return a reference.
    EXPECT_TRUE(runUntil([&] { return ready; }));
    return *game_;
}

void SessionTest::startMoveIn()
{
    stage_->layer().addChild(game_);
    game_->moveIn();
}

void SessionTest::moveIn()
{
    startMoveIn();
    // Waiting for nextLevel() as well means tests can rely on the following level being there.
    ASSERT_TRUE(runUntil([&] { return game_->currentLevel()->isActive() && game_->nextLevel(); }));
}

void SessionTest::untilPlaying()
{
    game::Level& level = *game_->currentLevel();
    // A touch lifts the start cover, another ends the tips.
    ASSERT_TRUE(runUntil([&] {
        // The tap runs frames of its own inside the predicate, so the pause state is read again
        // afterwards.
        if (level.isPaused())
            tap(kWidth / 2, 100);
        return !level.isPaused();
    }));
}

void SessionTest::down(double x, double y, int finger)
{
    stage_->framework().touchProcessor().enqueue(finger, display::TouchPhase::Began, x, y);
    frame();
}

void SessionTest::move(double x, double y, int finger)
{
    stage_->framework().touchProcessor().enqueue(finger, display::TouchPhase::Moved, x, y);
    frame();
}

void SessionTest::up(double x, double y, int finger)
{
    stage_->framework().touchProcessor().enqueue(finger, display::TouchPhase::Ended, x, y);
    frame();
}

void SessionTest::tap(double x, double y)
{
    // Ids start at 101, clear of the default finger 1, so a tap can happen while a test holds that
    // finger down.
    int finger = ++nextFinger_;
    down(x, y, finger);
    up(x, y, finger);
}

void SessionTest::tapOn(const display::DisplayObject& object)
{
    display::Rectangle area = object.bounds(nullptr);
    tap(area.x + area.width / 2, area.y + area.height / 2);
}

void SessionTest::swipe(double x, double y, double dx)
{
    int finger = ++nextFinger_;
    down(x, y, finger);
    // A dx of -25 gives ceil(2.5) = 3 moves, to about -8.3, -16.7 and -25; a dx of 0 gives none,
    // which leaves a plain tap.
    int steps = int(std::ceil(std::abs(dx) / 10));
    for (int i = 1; i <= steps; ++i)
        move(x + dx * i / steps, y, finger);
    up(x + dx, y, finger);
}

bool SessionTest::back()
{
    bool prevented = stage_->back();
    frame();
    return prevented;
}

display::Point SessionTest::differenceOnStage(int index) const
{
    game::LevelImage& lower = game_->currentLevel()->lowerImage();
    display::Rectangle area = lower.getDifferenceBoundsAt(index);
    // The bounds are in the lower image's own coordinates, so their centre is converted before it
    // can serve as a touch position.
    return lower.localToGlobal({area.x + area.width / 2, area.y + area.height / 2});
}

void SessionTest::findAll()
{
    game::Level& level = *game_->currentLevel();
    for (int i = 0; i < level.numDiffs(); ++i) {
        // Read afresh on each pass, since the taps made here change what has been found.
        const auto& found = level.foundIndices();
        if (std::find(found.begin(), found.end(), i) != found.end())
            continue;
        display::Point p = differenceOnStage(i);
        tap(p.x, p.y);
        run(0.3);
    }
}

} // namespace testsupport

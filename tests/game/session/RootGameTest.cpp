// The application root between menu and game: the real Root on the kit's stage, started
// for the guest on the level album served on loopback, its game started by a tap on
// the start panel's button and left through the pause board, on the virtual clock.

#include "LevelAlbumSite.h"

#include "game/app/Root.h"
#include "game/board/PauseBoard.h"
#include "game/data/Album.h"
#include "game/data/AlbumStats.h"
#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/data/GameMode.h"
#include "game/data/SoundBoard.h"
#include "game/kit/Background.h"
#include "game/kit/TextButton.h"
#include "game/level/Level.h"
#include "game/menu/Menu.h"
#include "game/modals/ConfirmDialog.h"
#include "game/modals/TriumphDialog.h"
#include "game/modals/WaitModal.h"
#include "game/panels/album/AlbumPanel.h"
#include "game/panels/GameModePanel.h"
#include "game/panels/StartPanel.h"
#include "game/session/Game.h"
#include "platform/runtime/AppLifecycle.h"
#include "platform/runtime/RunLoop.h"

#include "support/ScriptedGameServices.h"
#include "support/album/SmallAlbum.h"
#include "support/kit/KitStage.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using game::Game;
using game::GameMode;
using game::Menu;
using game::Root;
using testsupport::KitStage;
using testsupport::LevelAlbumSite;
using testsupport::LoopbackHttpServer;
using testsupport::ScriptedGameServices;
using Op = testsupport::ScriptedGameServices::Op;
using Phase = game::Game::Phase;

namespace {

// A phone with a 20-point cutout at the top (menu and game stand in the safe area below
// it), for a player signed in to game services that keep saved games.
class RootGameTest : public ::testing::Test {
protected:
    static constexpr double kWidth = 320;
    static constexpr double kHeight = 480;
    static constexpr double kSafeTop = 20;
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override
    {
        platform::RunLoop::resetMain({platform::TimeMode::Virtual});
        platform::AppLifecycle::reset();
        stage_ = std::make_unique<KitStage>(kWidth, kHeight, KitStage::Screen::None,
                                            [](display::Framework& framework) { return std::make_shared<Root>(framework); });
        site_ = std::make_unique<LevelAlbumSite>(kHeight, services_);
        KitStage::provideMusic();
        if (holdImages_)
            for (const std::string& path : imagePaths())
                site_->server().fault(path, LoopbackHttpServer::Fault::status(503));
        ASSERT_TRUE(runUntil([&] { return stage_->framework().root() != nullptr; }, 1));
        game::ScreenInfo screen{.widthPixels = kWidth, .heightPixels = kHeight, .dpi = 160};
        screen.cutoutInsets = platform::ScreenInsets{.top = kSafeTop};
        root().start(game::ScreenSetup(screen, {1}));
        LevelAlbumSite::settle();
        ASSERT_TRUE(stage_->log().contains("[Info] Album activated - started main menu."));
        ASSERT_EQ(root().player()->name(), "Alice");
        // The root asked for the owned images at the activation.
        game::Album& album = *root().player()->albumStore();
        if (!holdImages_) {
            ASSERT_TRUE(runUntil([&] { return album.isImageAvailable(19); }, 120));
        }
        // The menu's first panel has come in; the music has started.
        run(1);
        ASSERT_NE(startPanel(), nullptr);
    }
    void TearDown() override
    {
        // The sound board's music would play on into the next test.
        game::Assets::pauseMusic(0);
        LevelAlbumSite::settle();
        stage_.reset();
        site_.reset();
        platform::AppLifecycle::reset();
        platform::RunLoop::resetMain();
    }

    Root& root() { return *stage_->framework().rootAs<Root>(); }
    Menu& menu() { return *root().menu(); }
    game::StartPanel* startPanel() { return dynamic_cast<game::StartPanel*>(menu().currentPanel()); }
    const game::LoopingChannel& music() { return *game::Assets::soundBoard()->music(); }
    const testsupport::LogCapture& log() { return stage_->log(); }
    display::Stage& stage() { return stage_->stage(); }

    void run(double seconds) { platform::RunLoop::main().runFor(seconds * 1000); }
    bool runUntil(const std::function<bool()>& done, double seconds = 60)
    {
        return platform::RunLoop::main().runUntil(done, seconds * 1000);
    }
    void tapOn(const display::DisplayObject& object)
    {
        display::Rectangle area = object.bounds(nullptr);
        auto& touches = stage_->framework().touchProcessor();
        int finger = ++finger_;
        touches.enqueue(finger, display::TouchPhase::Began, area.x + area.width / 2, area.y + area.height / 2);
        run(kFrame);
        touches.enqueue(finger, display::TouchPhase::Ended, area.x + area.width / 2, area.y + area.height / 2);
        run(kFrame);
    }
    bool back()
    {
        bool prevented = stage_->back();
        run(kFrame);
        return prevented;
    }
    // The start panel's button in the mode given; returns the session it made.
    Game& tapStart(GameMode& mode)
    {
        game::Config::setGameMode(mode);
        tapOn(startPanel()->startButton());
        if (!runUntil([&] { return root().game() != nullptr; }, 1))
            throw std::runtime_error("the start button made no session");
        return *root().game();
    }
    // Until the session is on the stage, its first level active and the next prepared.
    void untilInPlay(Game& session)
    {
        ASSERT_TRUE(runUntil([&] {
            return session.isOnStage() && session.currentLevel()->isActive() && session.nextLevel() != nullptr;
        }));
    }
    int numGamesOnRoot()
    {
        int count = 0;
        for (int i = 0; i < root().numChildren(); ++i)
            count += dynamic_cast<Game*>(root().childAt(i).get()) != nullptr;
        return count;
    }

    // The server's paths of the 20 standard images at this stage's dimension.
    static std::vector<std::string> imagePaths()
    {
        std::vector<std::string> paths;
        for (int i = 0; i < testsupport::SmallAlbum::kLevelAlbumStandard; ++i)
            paths.push_back("/media/quibly/albums/default/512/etc2/images/" + testsupport::SmallAlbum::numberedID(i) + ".atf");
        return paths;
    }

    std::shared_ptr<ScriptedGameServices> services_ = std::make_shared<ScriptedGameServices>();
    // The server refuses the images until the test clears its faults.
    bool holdImages_ = false;
    LevelAlbumSite& site() { return *site_; }

private:
    std::unique_ptr<KitStage> stage_;
    std::unique_ptr<LevelAlbumSite> site_;
    int finger_ = 0;
};

TEST_F(RootGameTest, TheStartButtonSwapsTheMenuForASessionOfTheChosenMode)
{
    ASSERT_GE(GameMode::bonus().imageRange().length(), 2);
    ASSERT_FALSE(root().player()->albumStats()->ownsImageInRange(GameMode::bonus().imageRange()));
    struct Case {
        GameMode* stored;
        GameMode* started;
    };
    // A stored mode without an owned image (another player on this device) would wait
    // for downloads that never come: Classic starts, and is stored.
    for (const Case& c : {Case{&GameMode::classic(), &GameMode::classic()}, Case{&GameMode::zen(), &GameMode::zen()},
                          Case{&GameMode::bonus(), &GameMode::classic()}}) {
        SCOPED_TRACE(c.stored->id());
        Game& session = tapStart(*c.stored);
        EXPECT_EQ(&session.mode(), c.started);
        EXPECT_EQ(&game::Config::gameMode(), c.started);
        EXPECT_EQ(session.sessionWidth(), kWidth);
        EXPECT_EQ(session.sessionHeight(), kHeight - kSafeTop);
        EXPECT_EQ(session.y(), kSafeTop);
        // First the menu goes; the session stays off the display until its level is ready.
        EXPECT_EQ(menu().parent(), &root());
        EXPECT_EQ(session.parent(), nullptr);

        // A second start on the way (a double tap) makes no second session.
        startPanel()->dispatchEventWith(Menu::START_GAME, display::Bubbles::Yes);
        EXPECT_EQ(root().game(), &session);

        ASSERT_TRUE(runUntil([&] { return session.isOnStage(); }, 5));
        EXPECT_EQ(menu().parent(), nullptr) << "neither drawn nor advanced during the game";
        EXPECT_EQ(root().childIndex(&session), 1) << "right above the background";
        ASSERT_NE(session.currentLevel(), nullptr);
        EXPECT_EQ(session.phase(), Phase::Play) << "moving in";
        EXPECT_EQ(session.sessionX(), 2 * kWidth);
        untilInPlay(session);
        EXPECT_EQ(session.sessionX(), 0);
        EXPECT_EQ(session.currentLevel()->index(), 0);

        // Once it plays, a stray start changes nothing either.
        menu().dispatchEventWith(Menu::START_GAME, display::Bubbles::Yes);
        EXPECT_EQ(root().game(), &session);
        EXPECT_EQ(numGamesOnRoot(), 1);

        // Back to the menu for the next mode: pause, then leave through the board.
        EXPECT_TRUE(back());
        run(Game::PHASE_MOVE_TIME + 0.1);
        EXPECT_TRUE(back());
        ASSERT_TRUE(runUntil([&] { return root().game() == nullptr; }, 2));
        run(Menu::MOVE_TIME + 0.1);
    }
}

TEST_F(RootGameTest, LeavingDisposesTheSessionBringsTheMenuBackAndSavesAndRefreshes)
{
    struct Case {
        std::optional<std::string> target;
        bool onModePanel;
    };
    // "GameMode" last, as the menu then stays on it.
    for (const Case& c : {Case{std::nullopt, false}, Case{"GameMode", true}}) {
        SCOPED_TRACE(c.target.value_or("none"));
        Game& session = tapStart(GameMode::classic());
        untilInPlay(session);
        std::weak_ptr<display::DisplayObject> left = session.self();
        EXPECT_TRUE(back());
        run(Game::PHASE_MOVE_TIME + 0.1);
        ASSERT_EQ(session.phase(), Phase::Pause);
        int saved = log().count("[Info] Saved album stats.");
        int refreshed = log().count("[Info] Refreshed remote album stats.");
        int saves = services_->count(Op::SaveSavedGame);
        if (c.target)
            session.pauseBoard().dispatchEventWith(game::PauseBoard::EXIT_TRIGGERED, display::Bubbles::No, *c.target);
        else
            EXPECT_TRUE(back()) << "the board's exit button answers the key";

        // At the end of its slide out the session says it is done.
        ASSERT_TRUE(runUntil([&] { return root().game() == nullptr; }, 2));
        EXPECT_EQ(session.sessionX(), 2 * kWidth);
        EXPECT_EQ(session.parent(), nullptr);
        EXPECT_EQ(menu().parent(), &root());
        EXPECT_EQ(root().childIndex(root().menu()), 1);
        run(Menu::MOVE_TIME + 0.1);
        EXPECT_TRUE(left.expired()) << "disposed and let go";
        EXPECT_EQ(dynamic_cast<game::GameModePanel*>(menu().currentPanel()) != nullptr, c.onModePanel);
        EXPECT_EQ(startPanel() != nullptr, !c.onModePanel);
        EXPECT_TRUE(menu().touchable());
        EXPECT_DOUBLE_EQ(menu().currentPanel()->y(), menu().menuHeight() - menu().currentPanel()->height());

        LevelAlbumSite::settle();
        EXPECT_EQ(log().count("[Info] Saved album stats."), saved + 1);
        EXPECT_EQ(log().count("[Info] Refreshed remote album stats."), refreshed + 1);
        EXPECT_EQ(services_->count(Op::SaveSavedGame), saves + 1);
    }
}

TEST_F(RootGameTest, LeavingForTheAlbumPutsTheAlbumPanelOnTheStartPanelAndItsBackReturns)
{
    Game& session = tapStart(GameMode::classic());
    untilInPlay(session);
    EXPECT_TRUE(back());
    run(Game::PHASE_MOVE_TIME + 0.1);
    session.pauseBoard().dispatchEventWith(game::PauseBoard::EXIT_TRIGGERED, display::Bubbles::No, std::string("Album"));
    ASSERT_TRUE(runUntil([&] { return root().game() == nullptr; }, 2));
    run(Menu::MOVE_TIME + 0.1);
    ASSERT_EQ(menu().panels().size(), 2u);
    EXPECT_NE(dynamic_cast<game::StartPanel*>(menu().panels()[0].get()), nullptr);
    auto* album = dynamic_cast<game::AlbumPanel*>(menu().currentPanel());
    ASSERT_NE(album, nullptr);

    // Arrived, it loads its grid; the guest owns every standard image of the level album,
    // so the bonus images come with the triumph dialog, shown by the root.
    ASSERT_TRUE(runUntil([&] { return album->grid() != nullptr && root().modal() != nullptr; }, 10));
    EXPECT_NE(dynamic_cast<game::TriumphDialog*>(root().modal()), nullptr);
    EXPECT_EQ(root().player()->albumStats()->numOwnedImages(),
              testsupport::SmallAlbum::kLevelAlbumStandard + testsupport::SmallAlbum::kLevelAlbumBonus);
    EXPECT_TRUE(back()) << "the dialog's OK";
    run(game::Modal::ANIM_TIME + 0.1);
    EXPECT_EQ(root().modal(), nullptr);

    EXPECT_TRUE(back());
    run(Menu::MOVE_TIME + 0.1);
    EXPECT_EQ(menu().panels().size(), 1u);
    EXPECT_NE(startPanel(), nullptr);
}

TEST_F(RootGameTest, ActivationLeavesTheMusicOffDuringAGame)
{
    ASSERT_TRUE(music().isPlaying());
    EXPECT_NEAR(music().volume(), game::SoundBoard::MUSIC_VOLUME, 1e-9);
    Game& session = tapStart(GameMode::classic());

    // Leaving and coming back while the music fades out neither stops it at once nor
    // brings it back: it fades to its end.
    run(0.3);
    root().onDeactivate();
    EXPECT_TRUE(music().isPlaying());
    EXPECT_FALSE(root().isActive());
    root().onActivate();
    EXPECT_TRUE(root().isActive());
    run(0.2);
    EXPECT_GT(music().volume(), 0);
    EXPECT_LT(music().volume(), game::SoundBoard::MUSIC_VOLUME);
    run(0.6);
    EXPECT_FALSE(music().isPlaying());

    // In play, as the start-up does: the session pauses itself, the root follows.
    untilInPlay(session);
    platform::AppLifecycle::notifyDeactivated();
    root().onDeactivate();
    EXPECT_EQ(session.phase(), Phase::Pause);
    platform::AppLifecycle::notifyActivated();
    root().onActivate();
    run(2);
    EXPECT_FALSE(music().isPlaying());
    EXPECT_EQ(session.phase(), Phase::Pause);

    // Leaving the game brings the music back, faded in.
    EXPECT_TRUE(back());
    ASSERT_TRUE(runUntil([&] { return root().game() == nullptr; }, 2));
    run(0.1);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_LT(music().volume(), game::SoundBoard::MUSIC_VOLUME);
    run(1.5);
    EXPECT_NEAR(music().volume(), game::SoundBoard::MUSIC_VOLUME, 1e-9);
}

TEST_F(RootGameTest, AnOpenDialogFreezesTheMenuAndTheSessionBehindIt)
{
    // A dialog while the menu moves out holds it there: the session waits.
    Game& session = tapStart(GameMode::classic());
    auto first = std::make_shared<game::ConfirmDialog>("first", std::vector<std::string>{"ok"});
    root().showModal(first);
    double menuTime = menu().juggler().elapsedTime();
    run(2);
    EXPECT_EQ(menu().juggler().elapsedTime(), menuTime);
    EXPECT_EQ(menu().parent(), &root());
    EXPECT_EQ(session.parent(), nullptr);
    EXPECT_DOUBLE_EQ(first->foreground()->alpha(), 1) << "the dialog itself moves";
    first->pressButton("ok");
    untilInPlay(session);

    // In play the session's clock stands while one is open.
    auto second = std::make_shared<game::ConfirmDialog>("second", std::vector<std::string>{"ok"});
    root().showModal(second);
    double sessionTime = session.juggler().elapsedTime();
    run(2);
    EXPECT_EQ(session.juggler().elapsedTime(), sessionTime);
    second->pressButton("ok");
    ASSERT_TRUE(runUntil([&] { return root().modal() == nullptr; }, 1));
    run(0.5);
    EXPECT_GT(session.juggler().elapsedTime(), sessionTime);
}

TEST_F(RootGameTest, AResizedScreenLaysTheGameOutAgainWherePlayStandsAndTheMenuAfterIt)
{
    Game& session = tapStart(GameMode::classic());
    untilInPlay(session);
    game::Level& level = *session.currentLevel();
    ASSERT_TRUE(runUntil([&] { return !level.isPaused(); }, 30));
    run(1);
    auto dialog = std::make_shared<game::ConfirmDialog>("resized", std::vector<std::string>{"ok"});
    root().showModal(dialog);
    run(1);
    const double elapsed = level.elapsedTime();
    const int score = level.score();

    // A window made wider and shorter: stage, safe area and everything in them follow.
    constexpr double kNewWidth = 400, kNewHeight = 360;
    stage().setStageSize(kNewWidth, kNewHeight);
    game::ScreenInfo screen{.widthPixels = kNewWidth, .heightPixels = kNewHeight, .dpi = 160};
    screen.cutoutInsets = platform::ScreenInsets{.top = kSafeTop};
    root().layOut(game::ScreenSetup(screen, {1}));
    EXPECT_EQ(session.sessionWidth(), kNewWidth);
    EXPECT_EQ(session.sessionHeight(), kNewHeight - kSafeTop);
    EXPECT_EQ(session.y(), kSafeTop);
    EXPECT_EQ(session.sessionX(), 0);
    EXPECT_EQ(&level, session.currentLevel());
    EXPECT_EQ(level.levelWidth(), kNewWidth);
    EXPECT_EQ(level.levelHeight(), kNewHeight - kSafeTop);
    EXPECT_EQ(level.elapsedTime(), elapsed);
    EXPECT_EQ(level.score(), score);
    EXPECT_EQ(session.nextLevel()->levelWidth(), kNewWidth);
    EXPECT_DOUBLE_EQ(session.nextLevel()->x(), session.currentLevel()->x() + kNewWidth + game::Level::OUTER_MARGIN);
    // The dialog stays in the middle of the new stage, over all of it.
    display::Rectangle card = dialog->foreground()->bounds(nullptr);
    EXPECT_NEAR(card.x + card.width / 2, kNewWidth / 2, 0.5);
    EXPECT_NEAR(card.y + card.height / 2, kNewHeight / 2, 0.5);
    EXPECT_EQ(dialog->background()->bounds(nullptr), display::Rectangle(0, 0, kNewWidth, kNewHeight));
    dialog->pressButton("ok");
    ASSERT_TRUE(runUntil([&] { return root().modal() == nullptr; }, 1));

    // The board stands where a session of that width has it.
    EXPECT_TRUE(back());
    run(Game::PHASE_MOVE_TIME + 0.1);
    ASSERT_EQ(session.phase(), Phase::Pause);
    game::PauseBoard& board = session.pauseBoard();
    EXPECT_EQ(board.boardWidth(), 360);
    EXPECT_DOUBLE_EQ(board.x() + session.sessionX(), 40);
    EXPECT_EQ(board.boardHeight(), kNewHeight - kSafeTop);

    // Back in the menu, the start panel stands at the foot of the new safe area.
    EXPECT_TRUE(back());
    ASSERT_TRUE(runUntil([&] { return root().game() == nullptr; }, 2));
    run(Menu::MOVE_TIME + 0.1);
    ASSERT_NE(startPanel(), nullptr);
    EXPECT_DOUBLE_EQ(startPanel()->x(), (kNewWidth - startPanel()->width()) / 2);
    EXPECT_DOUBLE_EQ(startPanel()->y(), kNewHeight - kSafeTop - startPanel()->height());
    // The photo covers the new stage, wider than high as it now is.
    display::Rectangle photo = root().background()->bounds(nullptr);
    EXPECT_DOUBLE_EQ(photo.width, kNewWidth);
    EXPECT_DOUBLE_EQ(photo.y + photo.height / 2, kNewHeight / 2);
    EXPECT_GE(photo.height, kNewHeight);
}

class RootGameWithoutImagesTest : public RootGameTest {
protected:
    void SetUp() override
    {
        holdImages_ = true;
        RootGameTest::SetUp();
    }
};

TEST_F(RootGameWithoutImagesTest, AGameStartedBeforeAnyImageArrivesWaitsBehindTheRootsDialog)
{
    ASSERT_GT(site().server().requestCount(imagePaths()[0]), 0) << "the root asked for the images";
    Game& session = tapStart(GameMode::classic());
    ASSERT_TRUE(runUntil([&] { return session.waitDialog() != nullptr; }, 2));
    EXPECT_EQ(root().modal(), session.waitDialog());
    EXPECT_EQ(root().childIndex(root().modal()), root().numChildren() - 1) << "on top of everything";
    EXPECT_EQ(menu().parent(), nullptr);
    EXPECT_EQ(session.parent(), nullptr);
    run(5);
    EXPECT_EQ(root().modal(), session.waitDialog());

    // The images come: the dialog goes (the root plays its fade-out), then the session.
    for (const std::string& path : imagePaths())
        site().server().clearFault(path);
    ASSERT_TRUE(runUntil([&] { return session.isOnStage(); }, 120));
    EXPECT_EQ(root().modal(), nullptr);
    EXPECT_EQ(session.waitDialog(), nullptr);
    EXPECT_TRUE(root().player()->album()->isImageAvailable(session.currentLevel()->imageIndex()));
    untilInPlay(session);
}

TEST_F(RootGameWithoutImagesTest, TheBackKeyLeavesADownloadWaitToTheMenu)
{
    Game& session = tapStart(GameMode::classic());
    ASSERT_TRUE(runUntil([&] { return session.waitDialog() != nullptr; }, 2));
    run(1);
    std::weak_ptr<display::DisplayObject> left = session.self();
    EXPECT_TRUE(back()) << "never the app's default";
    // The dialog fades out, then the session goes without ever having been shown.
    ASSERT_TRUE(runUntil([&] { return root().game() == nullptr; }, 2));
    EXPECT_EQ(root().modal(), nullptr);
    EXPECT_EQ(menu().parent(), &root());
    run(Menu::MOVE_TIME + 0.1);
    EXPECT_TRUE(left.expired());
    EXPECT_NE(startPanel(), nullptr);
    EXPECT_TRUE(menu().touchable());

    // The images that come later start nothing; the next start plays.
    for (const std::string& path : imagePaths())
        site().server().clearFault(path);
    ASSERT_TRUE(runUntil([&] { return root().player()->album()->isImageAvailable(19); }, 120));
    EXPECT_EQ(root().game(), nullptr);
    untilInPlay(tapStart(GameMode::classic()));
}

} // namespace

/*
 * Runs the game's root object through sign-in, album activation, dialogs, a change of player and
 * deactivation, without a GPU or a server. Each test chooses its game services with usePlatform
 * before the root starts, then gets a root from makeRoot or startRoot. It lets time pass with
 * runFrames and settle, and reads the outcome from the log, the modal, the menu and the downloads
 * the FakeAlbum was asked for. The album factory, the FakeAlbum's counters and the panel margin
 * are static, so the fixture sets them up and puts them back around each test.
 */
#include "game/app/Root.h"

#include "game/kit/Background.h"
#include "game/data/AlbumStats.h"
#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/data/FakeAlbum.h"
#include "game/data/GameKit.h"
#include "game/data/ServicesTest.h"
#include "game/data/SoundBoard.h"
#include "game/modals/ConfirmDialog.h"
#include "game/menu/Menu.h"
#include "game/menu/Panel.h"
#include "game/modals/ModalHost.h"
#include "game/panels/StartPanel.h"
#include "game/kit/TextButton.h"
#include "game/base/Helpers.h"
#include "platform/audio/AudioDevice.h"
#include "platform/display/framework/FakeWindow.h"
#include "platform/display/framework/Framework.h"
#include "platform/display/input/KeyboardEvent.h"
#include "platform/services/NoGameServices.h"
#include "support/ScriptedGameServices.h"

#include <gtest/gtest.h>

using game::Config;
using game::GameKit;
using game::Root;
using testsupport::FakeAlbum;
using testsupport::ScriptedGameServices;

namespace {

// A root on a framework without a GPU, its player's album a FakeAlbum (60 images, no
// server), the game services chosen per test.
class RootTest : public testsupport::ServicesTest {
protected:
    // The failure and the init count are static and would carry over from the test before. The
    // factory has to be in place before a root starts, as the album's init begins during the
    // sign-in.
    void SetUp() override
    {
        ServicesTest::SetUp();
        FakeAlbum::failure.reset();
        FakeAlbum::numInits = 0;
        game::Player::setAlbumFactory([](const std::string& name) { return std::make_unique<FakeAlbum>(name); });
    }
    // The framework goes first, taking the root and its display tree with it while the assets and
    // services are still there. The margin is put back because a large stage widens it for the
    // whole process.
    void TearDown() override
    {
        framework.reset();
        game::Assets::reset();
        game::Player::setAlbumFactory(nullptr);
        game::Panel::OUTER_MARGIN = 15;
        ServicesTest::TearDown();
    }

    // Returns a root that exists but has not been started, for tests that prepare something first
    // or watch the start itself. The factory dereferences the framework member, so it may only run
    // once the assignment is done; the root is therefore awaited on the run loop after start().
    Root& makeRoot(double width = 320, double height = 480)
    {
        framework = std::make_unique<display::Framework>(
            [this]() -> std::shared_ptr<display::DisplayObject> { return std::make_shared<Root>(*framework); }, &window,
            platform::RunLoop::main(), display::FrameworkOptions{.stageWidth = width, .stageHeight = height});
        framework->start();
        platform::RunLoop::main().runUntil([this] { return framework->root() != nullptr; }, 1000);
        return *framework->rootAs<Root>();
    }
    // Starts the root and settles, so the sign-in and the first try at activating the album are
    // over on return. The stage gets the same width and height as the screen in pixels.
    Root& startRoot(double width = 320, double height = 480)
    {
        Root& root = makeRoot(width, height);
        root.start(game::ScreenSetup({.widthPixels = width, .heightPixels = height, .dpi = 160}, {1}));
        settle();
        return root;
    }
    // The cast holds because SetUp's factory makes nothing but FakeAlbums. It needs a player, so
    // it can be used only after the sign-in.
    FakeAlbum& album() { return *static_cast<FakeAlbum*>(framework->rootAs<Root>()->player()->album()); }
    void runFrames(double seconds) { platform::RunLoop::main().runFor(seconds * 1000); }

    // Declared before the framework, which keeps a pointer to it, so the window is destroyed after
    // the framework.
    testsupport::FakeWindow window;
    std::unique_ptr<display::Framework> framework;
};

// Returns all owned images without cutting the list; there are twenty because a new player starts
// with that many.
std::vector<int> firstTwenty(game::AlbumStats& stats)
{
    return stats.getOwnedImageIndices();
}

} // namespace

TEST_F(RootTest, LargeStagesGetTheWiderPanelMargin)
{
    struct Case {
        double width, height, margin;
    };
    // 768 x 1024 gets the wide margin and 767 x 1024 just misses it. 1024 x 768 shows that width
    // alone is not enough, since that stage is wider but lower.
    for (const Case& c : {Case{768, 1024, 25}, Case{767, 1024, 15}, Case{1024, 768, 15}}) {
        // Without this, the 25 set by the first case would still stand in the next ones.
        game::Panel::OUTER_MARGIN = 15;
        usePlatform(std::make_shared<platform::NoGameServices>());
        Root& root = startRoot(c.width, c.height);
        EXPECT_EQ(game::Panel::OUTER_MARGIN, c.margin) << c.width << " x " << c.height;
        // The menu has started into the start panel, whose rows stand at that margin.
        ASSERT_NE(root.menu(), nullptr);
        auto* start = dynamic_cast<game::StartPanel*>(root.menu()->currentPanel());
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->modeButton().x(), c.margin);
        // makeRoot builds the new framework before its assignment drops the old one, so without
        // this two of them would share the window for a moment.
        framework.reset();
    }
}

TEST_F(RootTest, TheAlbumComesUpToDateDuringTheSignInAndIsActivatedOnItsResult)
{
    usePlatform(std::make_shared<platform::NoGameServices>());  // the guest's answer takes 500 ms
    // startRoot would settle and so run past the moment before the player is known.
    Root& root = makeRoot();
    root.start(game::ScreenSetup({.widthPixels = 320, .heightPixels = 480, .dpi = 160}, {1}));
    runFrames(0.1);
    EXPECT_EQ(root.player(), nullptr) << "still signing in";
    EXPECT_EQ(FakeAlbum::numInits, 1) << "the album's init does not wait for the player";

    // 0.1 s and 0.45 s make 0.55 s, just past the guest's 500 ms.
    runFrames(0.45);
    ASSERT_NE(root.player(), nullptr);
    EXPECT_TRUE(log.contains("[Info] Album activated - started main menu."));
    EXPECT_EQ(FakeAlbum::numInits, 1) << "the activation took the album that was ready";
}

TEST_F(RootTest, StartsAsGuestActivatesTheAlbumAndAsksForTheOwnedImages)
{
    usePlatform(std::make_shared<platform::NoGameServices>());
    Root& root = startRoot();
    EXPECT_EQ(framework->stage().fieldOfView(), Root::FIELD_OF_VIEW);
    ASSERT_NE(root.player(), nullptr);
    EXPECT_TRUE(root.player()->isGuest());
    EXPECT_TRUE(log.contains("[Info] Using guest player login. Reason: Game Services not supported"));
    EXPECT_TRUE(log.contains("[Info] Logged in player 'Player' (id: guest)"));
    EXPECT_TRUE(log.contains("[Info] Starting with 20 images"));
    EXPECT_TRUE(log.contains("[Info] Album activated - started main menu."));
    ASSERT_NE(root.menu(), nullptr);
    EXPECT_TRUE(root.menu()->isStarted());
    EXPECT_EQ(root.menu()->parent(), &root);
    EXPECT_EQ(root.childIndex(root.menu()), 1) << "right above the background";
    ASSERT_EQ(album().downloads.size(), 1u);
    // The first request covers exactly the images the new player owns.
    EXPECT_EQ(album().downloads[0], firstTwenty(*root.player()->albumStats()));

    // Nobody else signs in: the checks find the same player and only come again.
    runFrames(10);
    EXPECT_FALSE(log.contains("player changed"));
    EXPECT_EQ(album().downloads.size(), 1u);

    root.start(game::ScreenSetup({.widthPixels = 320, .heightPixels = 480}, {1}));
    EXPECT_TRUE(log.contains("[Warning] Root.start was called multiple times!"));
}

TEST_F(RootTest, AnAlbumThatCannotBeActivatedIsRetriedFromTheDialog)
{
    usePlatform(std::make_shared<platform::NoGameServices>());
    // Set before the start, so the init during the sign-in fails as well as the one at activation.
    FakeAlbum::failure = "offline";
    Root& root = startRoot();
    EXPECT_TRUE(log.contains("[Info] Album could not be initialized - device is probably offline, with no cached data."));
    auto* dialog = dynamic_cast<game::ConfirmDialog*>(root.modal());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text(), "The game needs to download data. Please connect to a network!");
    EXPECT_EQ(dialog->buttonNames(), std::vector<std::string>{"retry"});

    // Still offline: the dialog comes again. Meanwhile the menu stands still.
    double menuTime = root.menu()->juggler().elapsedTime();
    runFrames(0.5);
    EXPECT_EQ(root.menu()->juggler().elapsedTime(), menuTime);
    dialog->pressButton("retry");
    // Half a second covers the 0.4 s a dialog takes to close after its button; settle then lets
    // the retry finish.
    runFrames(0.5);
    settle();
    // The two messages come from the activation and the first retry. The init during the sign-in
    // failed too, but logs no such line.
    EXPECT_EQ(log.count("Album could not be initialized"), 2);
    // The root has let go of the first dialog, so the pointer has to be fetched again before it is
    // used.
    dialog = dynamic_cast<game::ConfirmDialog*>(root.modal());
    ASSERT_NE(dialog, nullptr);

    // Online again; the back key presses the single button.
    FakeAlbum::failure.reset();
    runFrames(0.5);
    framework->dispatchKey(display::Event::KEY_DOWN, display::Keyboard::BACK);
    runFrames(0.5);
    settle();
    EXPECT_EQ(root.modal(), nullptr);
    EXPECT_TRUE(log.contains("[Info] Album activated - started main menu."));
    // The start's own, during the sign-in; the activation's; the two retries.
    EXPECT_EQ(FakeAlbum::numInits, 4);
}

TEST_F(RootTest, ASecondDialogReplacesTheFirstWhichNeverReportsClosing)
{
    usePlatform(std::make_shared<platform::NoGameServices>());
    Root& root = startRoot();
    auto first = std::make_shared<game::ConfirmDialog>("first", std::vector<std::string>{"ok"});
    bool firstClosed = false;
    // Being replaced is not the same as being closed: code that waits for CLOSED hears nothing
    // from a dialog that another one pushed out.
    first->addEventListener(game::Modal::CLOSED, [&](display::Event&) { firstClosed = true; });
    root.showModal(first);
    auto second = std::make_shared<game::ConfirmDialog>("second", std::vector<std::string>{"ok"});
    std::string closedWith;
    second->addEventListener(game::Modal::CLOSED, [&](display::Event& e) { closedWith = e.data().toString(); });
    // The static call reaches the same root as root.showModal above, so either way there is one
    // modal at a time.
    game::ModalHost::showModal(second);
    EXPECT_EQ(root.modal(), second.get());
    EXPECT_EQ(first->parent(), nullptr);

    // Only the dialog shown advances: its card fades in over 0.4 s, then it closes 0.4 s
    // after its button, and the root lets it go.
    runFrames(0.45);
    EXPECT_DOUBLE_EQ(second->foreground()->alpha(), 1);
    second->pressButton("ok");
    // At 0.2 s after the button the dialog is still closing and has reported nothing; at 0.5 s it
    // is past the 0.4 s, and the event carries the button's name.
    runFrames(0.2);
    EXPECT_EQ(closedWith, "");
    runFrames(0.3);
    EXPECT_EQ(closedWith, "ok");
    EXPECT_EQ(root.modal(), nullptr);
    // The test's own shared_ptr keeps the dialog alive, so it can still be asked for its parent
    // after the root has dropped it.
    EXPECT_EQ(second->parent(), nullptr);
    EXPECT_FALSE(firstClosed);
}

TEST_F(RootTest, APlayerWhoSignsInLaterTakesOverTheGuestsProgress)
{
    auto services = std::make_shared<ScriptedGameServices>();
    // The refused sign-in makes the root start with the guest, whose owned images are noted below
    // for comparison.
    services->answerNext(ScriptedGameServices::Op::SignIn, ScriptedGameServices::Answer::failure("not now"));
    usePlatform(services);
    Root& root = startRoot();
    ASSERT_TRUE(root.player()->isGuest());
    std::vector<int> owned = root.player()->albumStats()->getOwnedImageIndices();

    // The first change fails (the guest's record cannot be saved under the new player);
    // the next check tries again.
    services->answerNext(ScriptedGameServices::Op::ListSavedGames, ScriptedGameServices::Answer::failure("service down"));
    // Signs in behind the root's back; the root finds the new player only at its next regular
    // check.
    GameKit::authenticate(nullptr);
    settle();
    std::string alice = game::Helpers::wrapNativePlayerID("native-1");
    runFrames(2.6);
    settle();
    EXPECT_TRUE(log.contains("[Info] Game Service player changed at runtime. New player: 'Alice' (id: " + alice + ")"));
    EXPECT_TRUE(log.contains("[Error] PlayerChangeError  -  "));
    // A failed change leaves the guest in place, so no progress is lost between the two tries.
    EXPECT_TRUE(root.player()->isGuest());
    runFrames(5);
    settle();
    EXPECT_EQ(root.player()->id(), alice);
    EXPECT_TRUE(log.contains("[Event] PlayerChanged"));
    EXPECT_EQ(root.player()->albumStats()->getOwnedImageIndices(), owned);
    // The lines below index from the end, and size() - 2 would wrap around on a shorter list.
    ASSERT_GE(album().downloads.size(), 3u);
    EXPECT_EQ(album().downloads[album().downloads.size() - 2], std::vector<int>{}) << "the queue is cleared first";
    EXPECT_EQ(album().downloads.back(), owned);
}

TEST_F(RootTest, DeactivationInTheMenuStopsTheMusicAtOnceAndActivationBringsItBack)
{
    platform::AudioDevice device;
    platform::SoundEffectPlayer effects(device, platform::RunLoop::main());
    platform::MusicMixer mixer({1000, 1});
    usePlatform(std::make_shared<platform::NoGameServices>());
    // Sound has to be connected before the start, because the menu starts the music, and it needs
    // the framework's juggler; hence makeRoot and a separate start.
    Root& root = makeRoot();
    game::Assets::useSound(effects, mixer, framework->juggler());
    game::Assets::soundBoard()->addMusic(game::SoundBoard::MUSIC,
                                         std::make_shared<platform::Sound>(platform::AudioFormat{1000, 1},
                                                                           std::vector<std::int16_t>(5000, 100)));
    root.start(game::ScreenSetup({.widthPixels = 320, .heightPixels = 480, .dpi = 160}, {1}));
    settle();
    const game::LoopingChannel* music = game::Assets::soundBoard()->music();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying());

    root.onDeactivate();
    // No frame has run since the deactivation, so the music must stop within the call itself and
    // cannot rely on a fade.
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FALSE(root.isActive());
    root.onActivate();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(root.isActive());
    // The music plays again at once, but its full volume is looked at only after 1.1 s.
    runFrames(1.1);
    EXPECT_DOUBLE_EQ(music->volume(), game::SoundBoard::MUSIC_VOLUME);
}

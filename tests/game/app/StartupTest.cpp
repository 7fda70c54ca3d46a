/*
 * Runs a whole launch without a real screen and checks its stages: the launch picture, then the
 * framework and root once the basic assets are loaded, then the gate that opens when the game
 * services have answered too. The main run loop is on virtual time and the services are scripted,
 * so runFor() decides how far a launch gets. Much of the state is process-wide, such as Assets,
 * GameKit, Config and Directories. The tests therefore rely on SetUp() preparing it before a
 * Startup is built and on TearDown() resetting it afterwards.
 */
#include "game/app/Startup.h"

#include "game/app/Root.h"
#include "game/data/Album.h"
#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/data/GameKit.h"
#include "game/data/LocalLeaderboard.h"
#include "game/data/ServiceSettings.h"
#include "game/data/Tallyhawk.h"
#include "game/kit/Background.h"
#include "game/kit/SimpleProgressBar.h"
#include "platform/display/framework/FakeWindow.h"
#include "platform/fs/Directories.h"
#include "platform/runtime/AppLifecycle.h"
#include "platform/runtime/Device.h"
#include "platform/services/AppRatingService.h"
#include "support/LogCapture.h"
#include "support/ScriptedGameServices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using display::DisplayMode;
using game::Startup;
using testsupport::ScriptedGameServices;

TEST(Startup, DisplayModeFollowsTheAspectAndTheDevice)
{
    struct Case {
        double width, height;
        bool iPad;
        DisplayMode mode;
    };
    // The aspect is the longer side over the shorter one. 1950 / 1000 is still within the limit,
    // while 1.96 goes over it and gives Normal in either orientation. An iPad differs only below
    // the limit: 2048 / 1536 = 1.33 gives FullScreen, but 2.0 gives Normal there as well.
    const Case cases[] = {
        {1000, 1950, false, DisplayMode::InteractiveFullScreen},  // exactly 1.95
        {1000, 1960, false, DisplayMode::Normal},
        {1960, 1000, false, DisplayMode::Normal},  // landscape alike
        {1080, 1920, false, DisplayMode::InteractiveFullScreen},
        {1536, 2048, true, DisplayMode::FullScreen},
        {1000, 2000, true, DisplayMode::Normal},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Startup::chooseDisplayMode(c.width, c.height, c.iPad), c.mode) << c.width << " x " << c.height;
}

namespace {

// A launch on a window without a GPU (640 x 960 pixels at 320 dpi: a 320 x 480 point
// stage at scale 2) with the game's real assets, in a fresh device root; the game
// services answer their initialisation after 5 s on the loop clock.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The loop is replaced before any launch code runs, so the timers of a test belong to this
        // loop. Virtual time lets a launch of several seconds pass without waiting for it.
        platform::RunLoop::resetMain({platform::TimeMode::Virtual});
        platform::Directories::useDeviceRoot(root.path());
        platform::Device::setPreferredLanguages({"en"});
        // Nothing listens there: analytics posts fail at once and stay in the buffer.
        game::ServiceSettings::set("analyticsUrlFormat", "http://127.0.0.1:9/{0}");
        game::ServiceSettings::set("albumServer", "http://127.0.0.1:9");
        services->gameCenter = true;
        // The 5000 ms lie between the checkpoints of the gate test: the answer is still out after
        // 1 s and has arrived by 5.5 s. Changing the delay means changing the runFor() calls too.
        services->answerAlways(ScriptedGameServices::Op::Initialize, ScriptedGameServices::Answer::success(5000));
        // A refused sign-in must not hold up the launch: the tests expect the gate to open all the
        // same, with a guest player.
        services->answerAlways(ScriptedGameServices::Op::SignIn, ScriptedGameServices::Answer::failure("not now"));
        game::GameKit::usePlatform(services);
    }
    void TearDown() override
    {
        // The launch is torn down before the shared state it was started on is reset, so its
        // destruction does not meet services and assets that have already been cleared.
        startup.reset();
        game::Assets::reset();
        game::GameKit::reset();
        game::Tallyhawk::resetShared();
        platform::AppRatingService::resetShared();
        game::LocalLeaderboard::resetStore();
        game::Album::resetClassState();
        game::Config::reset();
        game::ServiceSettings::reset();
        platform::AppLifecycle::reset();
        platform::RunLoop::resetMain();
        platform::Directories::reset();
        platform::Device::reset();
    }

    // Takes seconds, whereas the loop counts in milliseconds: runFor(4.5) advances it by 4500.
    void runFor(double seconds) { platform::RunLoop::main().runFor(seconds * 1000); }

    testsupport::TempDir root;
    testsupport::LogCapture log;
    // Startup is given this window's address. Being declared before startup, the window is also
    // destroyed after it.
    testsupport::FakeWindow window;
    // GoogleTest builds a new fixture for each test, so scripted answers do not carry over from
    // one test to the next.
    std::shared_ptr<ScriptedGameServices> services = std::make_shared<ScriptedGameServices>();
    std::unique_ptr<Startup> startup;
};

} // namespace

TEST_F(StartupTest, TheRootStartsWhenAssetsAndGameServicesAreBothReady)
{
    startup = std::make_unique<Startup>(game::StartupPlatform{.window = &window});
    // The loop has not run yet, so the picture must have been drawn inside the constructor. The
    // framework comes later, once the loop runs.
    EXPECT_EQ(window.device.renders, 1) << "the launch picture is on the screen at once";
    EXPECT_EQ(window.displayMode, DisplayMode::InteractiveFullScreen);
    EXPECT_EQ(startup->framework(), nullptr);

    // One second is enough for the assets but too short for the services. This is the half-ready
    // state: the root exists, but it has no background and the gate is closed.
    runFor(1);
    ASSERT_NE(startup->framework(), nullptr);
    ASSERT_NE(startup->root(), nullptr);
    EXPECT_EQ(startup->screen()->assetScale(), 2);
    EXPECT_EQ(startup->framework()->stage().stageWidth(), 320);
    ASSERT_NE(startup->progressBar(), nullptr);
    EXPECT_EQ(startup->progressBar()->ratio(), 1) << "the basic assets are in";
    // 320 dpi asks for asset scale 2, and this texture comes at that scale. The title picture has
    // scale 1 even on this screen.
    EXPECT_EQ(game::Assets::getTexture("rounded-box-r16")->scale(), 2);
    EXPECT_EQ(game::Assets::getTexture("title")->scale(), 1);
    EXPECT_FALSE(startup->isGateOpen()) << "the game services are not ready yet";
    EXPECT_EQ(startup->root()->background(), nullptr);
    EXPECT_EQ(startup->framework()->nativeOverlay().numChildren(), 2);

    // 1 + 4.5 = 5.5 s is past the services' answer at 5 s. The progress bar goes when the gate
    // opens, while the launch layers need a little longer to fade, hence the extra 0.6 s below.
    runFor(4.5);
    EXPECT_TRUE(startup->isGateOpen());
    EXPECT_NE(startup->root()->background(), nullptr);
    EXPECT_TRUE(log.contains("[Info] Initializing iOS Game Center"));
    EXPECT_TRUE(log.contains("[Info] Using guest player login. Reason: not now"));
    EXPECT_EQ(startup->progressBar(), nullptr);
    runFor(0.6);
    EXPECT_EQ(startup->framework()->nativeOverlay().numChildren(), 0) << "the launch layers faded out";
    EXPECT_EQ(platform::AppRatingService::shared()->launches(), 1);
}

TEST_F(StartupTest, DeactivationStopsTheFrameworkAndSavesTheLeaderboardsAndTheAnalytics)
{
    startup = std::make_unique<Startup>(game::StartupPlatform{.window = &window});
    // Six seconds go past the services' answer at 5 s, so the test starts from a launch that is
    // complete.
    runFor(6);
    ASSERT_TRUE(startup->isGateOpen());
    // Gives the leaderboard store an entry to save.
    game::LocalLeaderboard("modeClassic").addEntry("Ann", 100000);

    // The loop does not run between this call and the checks, so stopping the framework and
    // writing both files must happen inside the notification. On a mobile platform the app may be
    // suspended soon after it.
    platform::AppLifecycle::notifyDeactivated();
    EXPECT_FALSE(startup->framework()->isStarted());
    EXPECT_FALSE(startup->root()->isActive());
    auto storage = platform::Directories::applicationStorage();
    EXPECT_TRUE(std::filesystem::exists(storage / (std::string(game::LocalLeaderboard::STORE_NAME) + ".store")));
    EXPECT_TRUE(std::filesystem::exists(game::Tallyhawk::bufferFile()));

    platform::AppLifecycle::notifyActivated();
    EXPECT_TRUE(startup->framework()->isStarted());
    EXPECT_TRUE(startup->root()->isActive());
}

TEST_F(StartupTest, TheLaunchPictureIsDecodedOnceForBothLaunchLayersAndTheTextures)
{
    startup = std::make_unique<Startup>(game::StartupPlatform{.window = &window});
    runFor(1);
    ASSERT_NE(startup->framework(), nullptr);
    display::Container& overlay = startup->framework()->nativeOverlay();
    ASSERT_EQ(overlay.numChildren(), 2);
    // Child 0 is the plain background picture. Child 1 is the launch screen in front of it, whose
    // first child is a picture of its own. A failed cast gives null, which the ASSERT lines catch
    // before the pointers are used.
    auto* background = dynamic_cast<display::Image*>(overlay.childAt(0).get());
    auto* screen = dynamic_cast<display::Container*>(overlay.childAt(1).get());
    ASSERT_NE(background, nullptr);
    ASSERT_NE(screen, nullptr);
    auto* copy = dynamic_cast<display::Image*>(screen->childAt(0).get());
    ASSERT_NE(copy, nullptr) << "the launch screen's picture is there as soon as the screen is";
    auto asset = game::Assets::getTexture("title-blurred");
    ASSERT_NE(asset, nullptr);
    // The sources are compared, not the textures, so the two layers and the asset may use separate
    // textures as long as they share one decoded picture.
    EXPECT_EQ(background->texture()->source(), asset->source());
    EXPECT_EQ(copy->texture()->source(), asset->source());
    EXPECT_NE(game::Assets::getTexture("title")->source(), asset->source()) << "other pictures decode as before";

    // The copy covers the background until both fade; the background shows through then.
    EXPECT_FALSE(background->visible());
    // 5.5 s in all: the services have answered and the fade has begun but not ended, so both
    // layers are still there with an alpha below 1.
    runFor(4.5);
    ASSERT_TRUE(startup->isGateOpen());
    ASSERT_EQ(overlay.numChildren(), 2) << "fading";
    EXPECT_TRUE(overlay.childAt(0)->visible());
    EXPECT_LT(overlay.childAt(0)->alpha(), 1);
}

/*
 * Builds and clears the class-level state around a session's tests. The order matters: old state
 * is reset first, then the album is copied and served, its address is stored as a setting, and the
 * game services start last. The destructor lets running work finish before it resets what that
 * work uses.
 */
#include "LevelAlbumSite.h"

#include "game/data/Album.h"
#include "game/data/GameKit.h"
#include "game/data/GameMode.h"
#include "game/data/LocalLeaderboard.h"
#include "game/data/ServiceSettings.h"
#include "game/level/Level.h"
#include "game/modals/InputDialog.h"
#include "platform/fs/Directories.h"
#include "platform/runtime/RunLoop.h"
#include "platform/services/NoGameServices.h"

#include "support/album/SmallAlbum.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace testsupport {

LevelAlbumSite::LevelAlbumSite(double stageHeight, std::shared_ptr<platform::GameServicePlatform> services)
{
    game::GameMode::resetAll();
    game::Album::resetClassState();
    game::Album::chooseDeviceProfile(stageHeight, "standardExtended");
    game::Level::OUTER_MARGIN = 7;
    // As the start-up does: the leaderboards' entries can be stored.
    game::LocalLeaderboard::init();
    game::LocalLeaderboard::resetStore();
    game::InputDialog::resetNumShown();

    // The installation's settings beside the kit's assets, so the album server can be set.
    std::filesystem::path config = platform::Directories::application() / "config";
    // create_symlink() throws if the link exists, as it can when an earlier site used the same
    // application directory.
    if (!std::filesystem::exists(config))
        std::filesystem::create_symlink(std::filesystem::path(QUIBLY_SOURCE_DIR) / "config", config);
    SmallAlbum::copyLevelAlbumTo(root_.path());
    server_.serveFolder(root_.path());
    EXPECT_TRUE(game::ServiceSettings::set("albumServer", server_.url("")));
    game::GameKit::reset();
    game::GameKit::usePlatform(services ? std::move(services) : std::make_shared<platform::NoGameServices>());
    game::GameKit::init(nullptr);
    // The start of the game services has run its course when the constructor returns, so tests
    // begin with nothing in flight.
    settle();
}

LevelAlbumSite::~LevelAlbumSite()
{
    settle();
    game::GameKit::reset();
    game::ServiceSettings::reset();
    game::Album::resetClassState();
    game::GameMode::resetAll();
    game::LocalLeaderboard::resetStore();
}

void LevelAlbumSite::settle()
{
    // The limit is in milliseconds, two minutes; both conditions have to hold at the same check.
    platform::RunLoop::main().runUntil(
        [] { return platform::RunLoop::main().pendingIoCount() == 0 && game::GameKit::isIdle(); }, 120000);
}

} // namespace testsupport

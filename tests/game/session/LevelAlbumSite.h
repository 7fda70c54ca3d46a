#pragma once

#include "platform/services/GameServicePlatform.h"

#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"

#include <memory>

// Where the session's tests get their images: the level album (20 standard images with
// four differences each, 2 bonus) copied for the test and served on loopback as the
// game's album server, with the class-level state a session relies on fresh around it:
// the game modes, the album's class state and device profile (the stage height's
// dimension, "etc2"), the levels' outer margin, the local leaderboards, the name
// dialog's count, and the game services given (by default none, so every login yields
// the guest).
//
// Made after the kit stage (the album server is a setting of the stage's device root)
// and gone before it; one at a time, on the main run loop.

namespace testsupport {

class LevelAlbumSite {
public:
    explicit LevelAlbumSite(double stageHeight, std::shared_ptr<platform::GameServicePlatform> services = nullptr);
    ~LevelAlbumSite();
    LevelAlbumSite(const LevelAlbumSite&) = delete;
    LevelAlbumSite& operator=(const LevelAlbumSite&) = delete;

    LoopbackHttpServer& server() { return server_; }

    // Runs the loop until no I/O is in flight and the game services are idle.
    static void settle();

private:
    TempDir root_;
    LoopbackHttpServer server_;
};

} // namespace testsupport

#pragma once

#include "game/data/Config.h"
#include "game/data/GameKit.h"
#include "game/data/SavedGameCache.h"
#include "game/data/SavedGameData.h"
#include "platform/fs/Directories.h"
#include "platform/fs/FileSystem.h"
#include "platform/runtime/Device.h"
#include "platform/runtime/RunLoop.h"
#include "platform/services/GameServicePlatform.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

// The start state of the game-services tests: a virtual-time loop with a wall clock of
// our own, a fresh device root, the settings and English texts, and a bridge with no
// platform until the test gives one. settle() runs the loop until the bridge's queue
// and all file I/O are done.

namespace testsupport {

class ServicesTest : public ::testing::Test {
protected:
    static constexpr double kStartMs = 2467004889045.0;  // 2048-03-05T07:08:09.045Z

    void SetUp() override
    {
        platform::RunLoop::resetMain({platform::TimeMode::Virtual});
        platform::RunLoop::main().setWallClock(clock);
        platform::Device::setPreferredLanguages({"en-US"});
        useDeviceRoot(root.path());
        game::GameKit::reset();
    }
    void TearDown() override
    {
        game::GameKit::reset();
        game::Config::reset();
        platform::RunLoop::resetMain();
        platform::Directories::reset();
        platform::Device::reset();
    }

    // The settings (device ID) and texts of that device root.
    void useDeviceRoot(const std::filesystem::path& path)
    {
        platform::Directories::useDeviceRoot(path);
        game::Config::reset();
        game::Config::init();
    }

    void usePlatform(std::shared_ptr<platform::GameServicePlatform> platform)
    {
        game::GameKit::usePlatform(std::move(platform));
        game::GameKit::init(nullptr);
        settle();
    }

    void settle(double maxMs = 120000)
    {
        platform::RunLoop::main().runUntil(
            [] { return platform::RunLoop::main().pendingIoCount() == 0 && game::GameKit::isIdle(); }, maxMs);
    }

    void writeCache(const std::string& name, const nlohmann::json& object)
    {
        platform::FileSystem::writeFileAtomic(*game::SavedGameCache::fileOf(name), game::SavedGameData::encode(object));
    }
    std::optional<nlohmann::json> readCache(const std::string& name)
    {
        auto file = game::SavedGameCache::fileOf(name);
        if (!file || !platform::FileSystem::exists(*file))
            return std::nullopt;
        return game::SavedGameData::expand(platform::FileSystem::readFile(*file)).object;
    }

    std::shared_ptr<platform::ManualWallClock> clock = std::make_shared<platform::ManualWallClock>(kStartMs);
    TempDir root;
    LogCapture log;
};

} // namespace testsupport

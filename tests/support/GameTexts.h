#pragma once

#include "game/data/Config.h"
#include "platform/fs/Directories.h"
#include "platform/runtime/Device.h"

#include "support/TempDir.h"

// The game's settings and English texts, read by Config from the repository's assets, on
// a temporary device root, for tests of game classes that read Config without a stage.
// Made in a test's set-up, gone with it. Header-only: the binaries that use it link the
// game's data library, the support library does not.

namespace testsupport {

class GameTexts {
public:
    GameTexts()
    {
        platform::Directories::useDeviceRoot(root_.path());
        platform::Directories::setApplicationDirectory(QUIBLY_SOURCE_DIR);
        platform::Device::setPreferredLanguages({"en"});
        game::Config::reset();
        game::Config::init();
    }
    ~GameTexts()
    {
        game::Config::reset();
        platform::Device::reset();
        platform::Directories::reset();
    }
    GameTexts(const GameTexts&) = delete;
    GameTexts& operator=(const GameTexts&) = delete;

private:
    TempDir root_;
};

} // namespace testsupport

#pragma once

#include "platform/audio/SoundEffectPlayer.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace display {
class Texture;
}

// Where the level's views take their textures and play their sounds: a provider that
// the program (from its loaded assets and its sound board) or a test installs. Until
// one is installed there are no textures (views draw nothing where one is missing) and
// no sounds.
//
// Class-level, loop thread only; reset() is for tests.

namespace game {

class LevelAssets {
public:
    using SoundStart = std::function<void(platform::StreamId stream)>;
    struct Provider {
        std::function<std::shared_ptr<display::Texture>(std::string_view name)> texture;
        std::function<void(const std::string& name, SoundStart onStart)> playSound;
        std::function<void(platform::StreamId stream)> stopSound;
    };

    LevelAssets() = delete;

    static void install(Provider provider);
    static void reset();

    // Null when no texture of that name is loaded.
    static std::shared_ptr<display::Texture> getTexture(std::string_view name);
    static void playSound(const std::string& name, SoundStart onStart = {});
    static void stopSound(platform::StreamId stream);
};

} // namespace game

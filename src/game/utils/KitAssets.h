#pragma once

#include "platform/display/Texture.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Where the interface kit's views take their textures and sounds from: the program
// hands it the game's asset store and sound board when they are loaded; tests hand it
// textures loaded from the asset folders. A texture that is not there is nullptr, and
// the views then draw nothing in its place; without a sound player sounds go nowhere.
//
// Class-level, loop thread only; reset() is for tests.

namespace game {

class KitAssets {
public:
    using TextureLookup = std::function<std::shared_ptr<display::Texture>(std::string_view name)>;
    using SoundPlayer = std::function<void(const std::string& name)>;

    KitAssets() = delete;

    static void use(TextureLookup textures, SoundPlayer sounds = {}, std::function<void()> triumphSound = {});
    static void reset();

    static std::shared_ptr<display::Texture> getTexture(std::string_view name);
    static void playSound(const std::string& name);
    // The album-completed fanfare in place of the music.
    static void playTriumphSound();
};

} // namespace game

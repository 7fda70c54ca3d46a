#pragma once

#include "platform/audio/SoundEffectPlayer.h"
#include "platform/display/anim/Juggler.h"
#include "platform/display/assets/AssetManager.h"
#include "platform/display/events/EventDispatcher.h"
#include "platform/display/particles/ParticleSystem.h"
#include "platform/display/text/Font.h"
#include "platform/display/textures/Texture.h"

#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class MusicMixer;
class RunLoop;
}

// Everything the game ships in its application directory, found by name: textures
// (one set per asset scale), fonts, the music, the sound effects and the particle
// configurations. Loaded in two steps at start-up:
//   basic       assets/audio/music, assets/fonts/bmp, assets/textures/any at scale 1,
//               then assets/textures/<scale>x at the asset scale;
//   supplement  assets/particle-systems.
// A file that fails is logged as "AssetLoadError" and left out; the load goes on.
// After the basic load the nine-slice textures get their grids (from
// assets/catalog.json: "rounded-box-r16", "big-arrow-right", the lines, the input box)
// and the outline font "Ubuntu-TTF" is made of the light face with the bold face as
// its bold.
//
// Sound goes through the SoundBoard (music with fades, effects by name, the triumph
// sound); without useSound the game is silent and every sound call does nothing.
//
// Class-level state for the whole run, never instantiated; loop thread only. reset()
// is for tests.

namespace game {

class SoundBoard;

class Assets {
public:
    Assets() = delete;

    static constexpr const char* LOAD_ERROR = "AssetLoadError";

    // The program's sound, before the basic load: the board's music comes with it.
    static void useSound(platform::SoundEffectPlayer& effects, platform::MusicMixer& mixer, display::Juggler& mainClock);

    // A picture decoded before the basic load (the launch picture, which the textures
    // ship again): the file of these bytes becomes this texture instead of a second
    // decode. Before loadBasicAssets.
    static void useDecodedPicture(platform::Bytes encoded, std::shared_ptr<display::Texture> texture);

    // The first call creates the store and makes assetScale the default scale.
    static void loadBasicAssets(double assetScale, std::function<void()> onComplete,
                                std::function<void(double ratio)> onProgress = {});
    // Throws std::logic_error "Must load initial assets first" before loadBasicAssets.
    static void loadSupplementAssets(std::function<void()> onComplete = {});

    // Null for a name that was not loaded.
    static std::shared_ptr<display::Texture> getTexture(std::string_view name);
    static std::shared_ptr<const pugi::xml_document> getXml(std::string_view name);
    static std::shared_ptr<display::Font> getBitmapFont(std::string_view name);
    // An emitter made from the configuration assets/particle-systems/<name>.json and the
    // texture of that name; null (and the error logged) when either is missing or the
    // configuration is broken. It moves on the clock the caller adds it to.
    static std::shared_ptr<display::ParticleSystem> createParticleSystem(std::string_view name);
    static std::shared_ptr<display::Texture> getWhiteTexture();
    static std::shared_ptr<display::Texture> getTransparentTexture();

    // After the GPU context was lost, once the textures are restored; render textures
    // and whatever else was drawn into the GPU must be redrawn then.
    static display::ListenerHandle addTexturesRestoredEventListener(std::function<void()> listener);
    static void removeTexturesRestoredEventListener(display::ListenerHandle& handle) { handle.remove(); }
    // Start-up reports the framework's restored context here.
    static void notifyTexturesRestored();

    static void playMusic(double fadeTime = 1);
    static void pauseMusic(double fadeTime = 1);
    // onStart gets the stream of the effect (0 when none could start); nothing happens
    // while sound effects are off.
    static void playSound(const std::string& name, std::function<void(platform::StreamId stream)> onStart = {});
    static void stopSound(platform::StreamId stream);
    static void playTriumphSound();
    // Null without sound.
    static SoundBoard* soundBoard();

    // The asset scale of the first basic load (1 before): other texture loaders use it.
    static double defaultScale();
    static void setDefaultScale(double scale);

    // The store itself, for what the calls above do not cover; null before the first load.
    static display::AssetManager* manager();

    static void reset();

private:
    static void onBasicAssetsLoaded();
    static void logFailure(const std::string& name, const std::string& message);
};

} // namespace game

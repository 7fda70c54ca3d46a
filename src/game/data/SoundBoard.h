#pragma once

#include "game/base/LoopingChannel.h"
#include "platform/audio/MusicMixer.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundEffectPlayer.h"
#include "platform/display/anim/Juggler.h"
#include "platform/display/anim/Tween.h"
#include "platform/display/assets/AssetReader.h"
#include "platform/runtime/Lifetime.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

// The sound half of Assets: the looping background music with its fades, and the sound
// effects played by name. Music and effects follow Config.musicEnabled and
// Config.soundEnabled.
//
// The music comes with the basic assets (musicReader() goes into the asset loader),
// is decoded on the effect player's worker beside the rest of the load, and plays through a
// LoopingChannel made on the first playMusic (a playMusic before the decoding ends
// starts it when it ends, unless pauseMusic came in between); fades and
// the triumph sound's timing run on the framework's main clock, so they stand while
// the framework is stopped. Effects are the files "assets/audio/fx/" + name + ".mp3" of
// the application directory, each loaded on its first play; a missing one is logged
// on every attempt and plays nothing.
//
// Owned by Assets for the run. The player, the mixer and the clock must be alive
// whenever a call reaches them; what is left on the clock when the board goes does
// nothing. Loop thread only.

namespace game {

class SoundBoard {
public:
    static constexpr double MUSIC_VOLUME = 0.75;
    static constexpr const char* MUSIC = "stratosphere";
    static constexpr const char* TRIUMPH_SOUND = "album-full";

    SoundBoard(platform::SoundEffectPlayer& effects, platform::MusicMixer& mixer, display::Juggler& mainClock);
    SoundBoard(const SoundBoard&) = delete;
    SoundBoard& operator=(const SoundBoard&) = delete;

    // An asset reader, ranked ahead of the standard ones, that has the MP3 files of a
    // folder named "music" decoded into this board.
    std::shared_ptr<display::AssetReader> musicReader();
    void addMusic(const std::string& name, std::shared_ptr<const platform::Sound> sound);
    // On the effect player's worker; a failure is logged as "AssetLoadError".
    void decodeMusic(const std::string& name, const std::filesystem::path& path);

    // Starts the music: at once at full music volume the first time, later faded in
    // from silence over fadeTime seconds. Nothing while music is off or already plays.
    void playMusic(double fadeTime = 1);
    // Fades the music out over fadeTime seconds, then pauses it (0: at once). A fade
    // still running is first taken to its end.
    void pauseMusic(double fadeTime = 1);
    // Stops the music and lets its channel go, with the checks it set on the run loop:
    // the next play starts from the top on the run loop of then (a test replaces the
    // loop, the board stays).
    void stopMusic();

    // Plays the effect at full volume; onStart gets its stream (0 when none could
    // start). Nothing while sound effects are off.
    void playSound(const std::string& name, std::function<void(platform::StreamId stream)> onStart = {});
    void stopSound(platform::StreamId stream) { effects_.stop(stream); }
    // "album-full" (10 s) in place of the music: the music fades out over 0.5 s, the
    // sound plays then, and the music comes back 10 s later.
    void playTriumphSound();

    // nullptr until the music first plays.
    const LoopingChannel* music() const { return music_.get(); }

private:
    class MusicReader;
    void fadeMusic(double volume, double seconds, std::function<void()> onComplete);
    void completeFade();
    void start(platform::SoundId id, const std::function<void(platform::StreamId)>& onStart);

    platform::SoundEffectPlayer& effects_;
    platform::MusicMixer& mixer_;
    display::Juggler& clock_;
    std::map<std::string, std::shared_ptr<const platform::Sound>> musicSounds_;
    std::unique_ptr<LoopingChannel> music_;
    std::shared_ptr<display::Tween> fade_;
    std::map<std::string, platform::SoundId> soundIDs_;
    bool musicWanted_ = false;
    platform::Lifetime lifetime_;
};

} // namespace game

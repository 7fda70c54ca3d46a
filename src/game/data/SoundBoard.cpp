/*
 * Plays the background music through a channel that a pause keeps for resuming, and loads effects
 * on demand into a cache of IDs. A music file passes from the reader through decodeMusic to
 * addMusic, which starts playback if playMusic was called too early. Play and pause both finish a
 * running fade before they look at the channel, so two fades never drive its volume together.
 * Callbacks that may outlive the board are tied to its lifetime.
 */
#include "game/data/SoundBoard.h"

#include "game/base/Helpers.h"
#include "game/data/Config.h"
#include "platform/audio/SoundDecoder.h"
#include "platform/fs/Directories.h"
#include "platform/fs/FileSystem.h"

#include <stdexcept>

namespace game {

// Runs on the asset loader's worker, so it holds what it needs to find the board
// rather than asking the board's lifetime from that thread. The music takes longer to
// decode than every texture together: it is handed to the sound worker, and the loader
// goes on with the pictures the launch screen waits for.
class SoundBoard::MusicReader : public display::AssetReader {
public:
    MusicReader(SoundBoard* board, std::weak_ptr<char> alive) : board_(board), alive_(std::move(alive)) {}

    bool canRead(const display::AssetFile& file) const override
    {
        // Only the direct parent folder counts: music/a.mp3 matches, music/old/a.mp3 does not.
        return file.extension == "mp3" && file.path.parent_path().filename() == "music";
    }
    Store read(const display::AssetFile& file) const override
    {
        if (!platform::FileSystem::exists(file.path))
            throw std::runtime_error("No such file: " + file.path.string());
        // The board may be gone when this step runs, so its raw pointer is used only after the
        // check.
        return [board = board_, alive = alive_, name = file.name, path = file.path](display::AssetManager&) {
            if (!alive.expired())
                board->decodeMusic(name, path);
        };
    }

private:
    SoundBoard* board_;
    std::weak_ptr<char> alive_;
};

SoundBoard::SoundBoard(platform::SoundEffectPlayer& effects, platform::MusicMixer& mixer, display::Juggler& mainClock)
    : effects_(effects), mixer_(mixer), clock_(mainClock)
{
}

std::shared_ptr<display::AssetReader> SoundBoard::musicReader()
{
    return std::make_shared<MusicReader>(this, lifetime_.watch());
}

void SoundBoard::addMusic(const std::string& name, std::shared_ptr<const platform::Sound> sound)
{
    musicSounds_[name] = std::move(sound);
    // playMusic looks the sound up again, so it must be in the map before this call.
    if (name == MUSIC && musicWanted_)
        playMusic();
}

void SoundBoard::decodeMusic(const std::string& name, const std::filesystem::path& path)
{
    effects_.decode(
        path, lifetime_.guard([this, name](std::shared_ptr<const platform::Sound> sound) { addMusic(name, sound); }),
        [name](const std::string& message) {
            Helpers::logError("AssetLoadError", "Could not load asset {0}: {1}", name, message);
        });
}

void SoundBoard::playMusic(double fadeTime)
{
    if (!Config::musicEnabled())
        return;
    // Completing a fade-out runs its pause, so the isPlaying check below finds a stopped channel
    // and the music fades in again. Completing a fade-in leaves it playing at full volume.
    completeFade();
    if (!music_) {
        auto sound = musicSounds_.find(MUSIC);
        // Still decoding, or missing: it starts when it comes, unless paused before.
        musicWanted_ = sound == musicSounds_.end();
        if (musicWanted_)
            return;
        music_ = std::make_unique<LoopingChannel>(sound->second, mixer_, MUSIC_VOLUME);
        music_->play();
        return;
    }
    if (music_->isPlaying())
        return;
    // Set before play, or a channel paused without a fade would resume at its old volume.
    music_->setVolume(0);
    music_->play();
    fadeMusic(MUSIC_VOLUME, fadeTime, {});
}

void SoundBoard::pauseMusic(double fadeTime)
{
    // Withdraws a start still waiting for the decoder, which addMusic would otherwise carry out
    // later.
    musicWanted_ = false;
    completeFade();
    if (!music_ || !music_->isPlaying())
        return;
    if (fadeTime > 0)
        fadeMusic(0, fadeTime, [this] { music_->pause(); });
    else
        music_->pause();
}

void SoundBoard::fadeMusic(double volume, double seconds, std::function<void()> onComplete)
{
    LoopingChannel* channel = music_.get();
    // The tween sits on the clock and can outlast the board, which owns the channel, so both
    // accessors test this before they touch the raw pointer.
    std::weak_ptr<char> alive = lifetime_.watch();
    fade_ = clock_.tween(channel, seconds);
    fade_->animate({[channel, alive] { return alive.expired() ? 0.0 : channel->volume(); },
                    [channel, alive](double v) {
                        if (!alive.expired())
                            channel->setVolume(v);
                    }},
                   volume);
    if (onComplete)
        fade_->onComplete(lifetime_.guard(std::move(onComplete)));
}

void SoundBoard::completeFade()
{
    // fade_ is emptied before the end callback runs, so code reached from there finds no fade to
    // complete again.
    if (auto fade = std::move(fade_))
        fade->complete();
}

void SoundBoard::playSound(const std::string& name, std::function<void(platform::StreamId)> onStart)
{
    if (!Config::soundEnabled())
        return;
    if (auto known = soundIDs_.find(name); known != soundIDs_.end()) {
        start(known->second, onStart);
        return;
    }
    const auto file = platform::Directories::application() / "assets/audio/fx" / (name + ".mp3");
    if (!platform::FileSystem::exists(file)) {
        Helpers::logWarning("Sound not found: {0}", name);
        return;
    }
    effects_.load(
        file,
        lifetime_.guard([this, name, onStart](platform::SoundId id) {
            // Later plays find the ID here, skip the file check and the load, and call onStart
            // before playSound returns.
            soundIDs_[name] = id;
            start(id, onStart);
        }),
        [name](const std::string& message) {
            Helpers::logError("AssetLoadError", "Could not load asset {0}: {1}", name, message);
        });
}

void SoundBoard::start(platform::SoundId id, const std::function<void(platform::StreamId)>& onStart)
{
    const platform::StreamId stream = effects_.play(id);
    if (onStart)
        onStart(stream);
}

void SoundBoard::playTriumphSound()
{
    if (!Config::musicEnabled() && !Config::soundEnabled())
        return;
    if (!Config::musicEnabled()) {
        playSound(TRIUMPH_SOUND);
        return;
    }
    pauseMusic(0.5);
    clock_.delayedCall(0.5, lifetime_.guard([this] { playSound(TRIUMPH_SOUND); }));
    // Counted from now: 0.5 s of fade plus 10 s of sound. playMusic checks the music setting again
    // at that time.
    clock_.delayedCall(10.5, lifetime_.guard([this] { playMusic(); }));
}

} // namespace game

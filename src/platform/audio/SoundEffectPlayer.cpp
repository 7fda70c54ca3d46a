/*
 * Loads sound files on a worker and plays them on SDL_mixer channels, tracking each play by a
 * stream number. A load goes from worker to loop, where stored wraps the samples in a chunk; play
 * then binds a new stream to a channel. When a channel ends, SDL_mixer calls the hook, which frees
 * the slot and posts the stream's number to the loop, where ended runs the callback. playing_
 * belongs to the loop thread; channelStreams_ is shared with the audio thread under
 * channelsMutex_.
 */
#include "platform/audio/SoundEffectPlayer.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundDecoder.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

namespace platform {

struct SoundEffectPlayer::Hooks {
    static inline std::atomic<SoundEffectPlayer*> player{nullptr};

    static void SDLCALL onChannelFinished(int channel)
    {
        if (SoundEffectPlayer* p = player.load())
            p->channelFinished(channel);
    }
};

SoundEffectPlayer::SoundEffectPlayer(AudioDevice& device, RunLoop& loop)
    : loop_(loop), open_(device.isOpen()), alive_(lifetime_.watch())
{
    SoundEffectPlayer* none = nullptr;
    // The exchange succeeds only while no player is registered. With asserts off, a second player
    // stays closed: it stores no sounds, so its play returns 0, and the first one's hook is
    // untouched.
    const bool first = Hooks::player.compare_exchange_strong(none, this);
    assert(first && "SoundEffectPlayer: a second player");
    if (!first)
        open_ = false;
    if (!open_)
        return;
    channelStreams_.assign(std::size_t(std::max(0, device.effectChannels())), 0);
    Mix_ChannelFinished(&Hooks::onChannelFinished);
}

SoundEffectPlayer::~SoundEffectPlayer()
{
    if (Hooks::player.load() != this)
        return;
    // Once the hook is gone no channel end reaches this player, not even from the halt.
    if (open_)
        Mix_ChannelFinished(nullptr);
    Hooks::player.store(nullptr);
    if (!open_)
        return;
    // The halt comes before the frees so that no channel still reads the samples. Freeing a chunk
    // made by Mix_QuickLoad_RAW leaves the samples to their Sound.
    Mix_HaltChannel(-1);
    for (auto& [id, loaded] : sounds_)
        Mix_FreeChunk(loaded.chunk);
}

void SoundEffectPlayer::load(const std::filesystem::path& path, LoadComplete onComplete, LoadError onError)
{
    const SoundId id = nextSoundId_++;
    decode(
        path,
        [this, id, onComplete = std::move(onComplete)](std::shared_ptr<const Sound> sound) {
            stored(id, std::move(sound));
            if (onComplete)
                onComplete(id);
        },
        std::move(onError));
}

void SoundEffectPlayer::decode(const std::filesystem::path& path, Decoded onDecoded, LoadError onError)
{
    worker_.run([path, token = loop_.beginIo(), alive = alive_, onDecoded = std::move(onDecoded),
                 onError = std::move(onError)] {
        std::shared_ptr<const Sound> sound;
        std::string error;
        try {
            sound = SoundDecoder::decodeFile(path);
        } catch (const std::exception& e) {
            error = e.what();
        }
        // The player is destroyed on the loop thread too, so it cannot go away between the alive
        // check and its use. A null sound means the decode threw.
        token.post([alive, sound, error, onDecoded, onError] {
            if (alive.expired())
                return;
            if (!sound) {
                if (onError)
                    onError(error);
                return;
            }
            onDecoded(sound);
        });
    });
}

void SoundEffectPlayer::stored(SoundId id, std::shared_ptr<const Sound> sound)
{
    if (!open_)
        return;
    // The chunk only points into the sound's samples, which live as long as the entry.
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(sound->samples()));
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(bytes, Uint32(sound->byteSize()));
    if (chunk)
        sounds_[id] = Loaded{std::move(sound), chunk};
}

StreamId SoundEffectPlayer::play(SoundId id, double volume, std::function<void()> onEnd)
{
    auto sound = sounds_.find(id);
    if (sound == sounds_.end())
        return 0;
    const int channel = takeChannel();
    if (channel < 0)
        return 0;
    const StreamId stream = nextStreamId_++;
    {
        // Before the play, so an end that comes at once already finds the stream.
        std::lock_guard lock(channelsMutex_);
        channelStreams_[std::size_t(channel)] = stream;
    }
    playing_[stream] = std::move(onEnd);
    const double v = std::isnan(volume) ? 0.0 : std::clamp(volume, 0.0, 1.0);
    // MIX_MAX_VOLUME is 128, so 0.5 becomes 64.
    Mix_Volume(channel, int(std::lround(v * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(channel, sound->second.chunk, 0) < 0) {
        std::lock_guard lock(channelsMutex_);
        channelStreams_[std::size_t(channel)] = 0;
        playing_.erase(stream);
        return 0;
    }
    return stream;
}

int SoundEffectPlayer::takeChannel()
{
    int oldest = -1;
    {
        // The lock must end before the halt below: halting calls channelFinished on this same
        // thread, which takes the mutex again and would deadlock.
        std::lock_guard lock(channelsMutex_);
        for (std::size_t c = 0; c < channelStreams_.size(); ++c) {
            if (channelStreams_[c] == 0)
                return int(c);
            // IDs only grow, so the smallest is the oldest: streams 7, 4 and 9 on channels 0 to 2
            // give channel 1.
            if (oldest < 0 || channelStreams_[c] < channelStreams_[std::size_t(oldest)])
                oldest = int(c);
        }
    }
    // Only this thread starts streams, so the halted channel stays free until we play on it.
    if (oldest >= 0)
        Mix_HaltChannel(oldest);
    return oldest;
}

void SoundEffectPlayer::stop(StreamId stream)
{
    // Erasing first makes the later ended call find nothing, so the end callback does not run.
    if (playing_.erase(stream) == 0)
        return;
    int channel = -1;
    {
        std::lock_guard lock(channelsMutex_);
        auto it = std::find(channelStreams_.begin(), channelStreams_.end(), stream);
        if (it != channelStreams_.end())
            channel = int(it - channelStreams_.begin());
    }
    if (channel >= 0)
        Mix_HaltChannel(channel);
}

void SoundEffectPlayer::channelFinished(int channel)
{
    StreamId stream = 0;
    {
        std::lock_guard lock(channelsMutex_);
        if (channel < 0 || std::size_t(channel) >= channelStreams_.size())
            return;
        stream = channelStreams_[std::size_t(channel)];
        // Freed at once, so play can reuse the channel while the end is still queued; the post
        // therefore carries the stream, not the channel.
        channelStreams_[std::size_t(channel)] = 0;
    }
    if (stream != 0)
        loop_.post([this, alive = alive_, stream] {
            if (!alive.expired())
                ended(stream);
        });
}

void SoundEffectPlayer::ended(StreamId stream)
{
    auto it = playing_.find(stream);
    if (it == playing_.end())
        return;
    // Moved out and erased before the call, so the callback may itself play or stop, and isPlaying
    // is already false for this stream.
    auto onEnd = std::move(it->second);
    playing_.erase(it);
    if (onEnd)
        onEnd();
}

} // namespace platform

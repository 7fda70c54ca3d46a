#pragma once

#include "platform/audio/Sound.h"
#include "platform/runtime/Lifetime.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/WorkerThread.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct Mix_Chunk;

// The low-latency sound-effect player. A sound file is loaded once: it is decoded on a
// worker and the load's completion, on the loop, names the sound's ID. From then on the
// ID plays at once, as often as wanted and overlapping itself, each play a stream of
// its own that can be stopped. The device's effect channels bound how many streams
// sound together; a play when all are busy cuts off the oldest stream.
//
// A stream ends when its sound has played, when stop() is called, or when a newer
// stream takes its channel; a stream's end callback runs on the loop in a later turn,
// except after stop() (the caller knows). IDs are never reused, so stopping a stream
// that has ended does nothing, even when its channel plays another stream by now.
//
// One player per device (SDL_mixer reports channel ends to one function), made after
// and destroyed before the device. Loop thread only; a load in flight holds an I/O
// token, so a virtual-time loop waits for it. The loop must outlive the player.

namespace platform {

class AudioDevice;

using SoundId = int;   // 0: none
using StreamId = int;  // 0: none

class SoundEffectPlayer {
public:
    using LoadComplete = std::function<void(SoundId id)>;
    using LoadError = std::function<void(const std::string& message)>;
    using Decoded = std::function<void(std::shared_ptr<const Sound> sound)>;

    SoundEffectPlayer(AudioDevice& device, RunLoop& loop);
    ~SoundEffectPlayer();
    SoundEffectPlayer(const SoundEffectPlayer&) = delete;
    SoundEffectPlayer& operator=(const SoundEffectPlayer&) = delete;

    // Each call loads the file anew and gives a new ID. Callbacks may be empty.
    void load(const std::filesystem::path& path, LoadComplete onComplete, LoadError onError);
    // Decodes on the same worker and hands the sound over without keeping it: music,
    // which streams through a MusicChannel instead. onDecoded must not be empty.
    void decode(const std::filesystem::path& path, Decoded onDecoded, LoadError onError);

    // Plays a loaded sound at a volume of 0..1; 0 when id names no loaded sound.
    StreamId play(SoundId id, double volume = 1, std::function<void()> onEnd = {});
    void stop(StreamId stream);
    bool isPlaying(StreamId stream) const { return playing_.count(stream) != 0; }

private:
    struct Hooks;
    struct Loaded {
        std::shared_ptr<const Sound> sound;
        Mix_Chunk* chunk;
    };
    void stored(SoundId id, std::shared_ptr<const Sound> sound);
    int takeChannel();
    // Audio thread (or inside a halt): the channel's stream has ended.
    void channelFinished(int channel);
    void ended(StreamId stream);

    RunLoop& loop_;
    bool open_;
    std::map<SoundId, Loaded> sounds_;
    std::map<StreamId, std::function<void()>> playing_;  // with their end callbacks
    SoundId nextSoundId_ = 1;
    StreamId nextStreamId_ = 1;

    // The stream on each effect channel, 0 for none. Written by the loop thread before a
    // play and by the audio thread when a channel ends.
    std::mutex channelsMutex_;
    std::vector<StreamId> channelStreams_;

    Lifetime lifetime_;
    std::weak_ptr<char> alive_;
    WorkerThread worker_;  // last: joined first, before the rest goes
};

} // namespace platform

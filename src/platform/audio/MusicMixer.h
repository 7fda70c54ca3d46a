#pragma once

#include "platform/audio/AudioFormat.h"
#include "platform/audio/MusicChannel.h"
#include "platform/audio/Sound.h"

#include <memory>
#include <mutex>
#include <vector>

// Music playback: plays decoded sounds as channels that can start anywhere in the sound,
// report their position and change volume while they play. The audio device pulls the
// mix from the audio thread (mix adds every playing channel into the buffer, before
// the effects are added on top); a mixer that no device pulls is silent and its
// channels stand still, so tests pull by hand and know exactly which samples played.
//
// play may be called from the loop thread while the audio thread mixes; channels that
// ended are dropped by the next mix.

namespace platform {

class MusicMixer {
public:
    explicit MusicMixer(AudioFormat format);
    MusicMixer(const MusicMixer&) = delete;
    MusicMixer& operator=(const MusicMixer&) = delete;

    const AudioFormat& format() const { return format_; }

    // Starts sound at startSeconds (clamped into the sound) at a volume of 0..1. The
    // sound must be in the mixer's format; one that is not gives a channel that has
    // already ended.
    std::shared_ptr<MusicChannel> play(std::shared_ptr<const Sound> sound, double startSeconds, double volume);

    // Adds the next frames of every playing channel into out (interleaved, in the
    // mixer's format), saturating. Audio thread, or a test standing in for it.
    void mix(std::int16_t* out, int frames);

private:
    AudioFormat format_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<MusicChannel>> playing_;
};

} // namespace platform

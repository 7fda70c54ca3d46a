#pragma once

#include "platform/audio/Sound.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// One sound playing as music, from the moment MusicMixer::play started it until it is
// stopped or reaches the sound's end (it never loops by itself: LoopingChannel does
// that). Its position is how far the mixer has taken it, in seconds of the sound; a
// new volume applies from the next buffer the mixer fills, ramped across that buffer
// so a fade that steps once a frame does not click.
//
// position, isPlaying, stop and the volume may be used from any thread: the audio
// thread advances the channel while the loop thread reads and steers it.

namespace platform {

class MusicChannel {
public:
    MusicChannel(const MusicChannel&) = delete;
    MusicChannel& operator=(const MusicChannel&) = delete;

    // Seconds into the sound.
    double position() const { return double(frame_.load()) / sound_->format().rate; }
    // False once stopped or at the sound's end.
    bool isPlaying() const { return !stopped_.load() && frame_.load() < sound_->frames(); }
    void stop() { stopped_.store(true); }

    double volume() const { return volume_.load(); }
    // 0..1.
    void setVolume(double volume);

    const std::shared_ptr<const Sound>& sound() const { return sound_; }

private:
    friend class MusicMixer;
    MusicChannel(std::shared_ptr<const Sound> sound, std::size_t startFrame, double volume);
    // Audio thread: adds the next frames into out; false when the channel is done.
    bool mixInto(std::int16_t* out, int frames);

    std::shared_ptr<const Sound> sound_;
    std::atomic<std::size_t> frame_;
    std::atomic<float> volume_;
    std::atomic<bool> stopped_{false};
    float appliedVolume_;  // audio thread only: the gain the last buffer ended with
};

} // namespace platform

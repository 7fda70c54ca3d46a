/*
 * Adds one sound's samples into a buffer at a gain that other threads may change meanwhile.
 * setVolume only stores a target in an atomic; mixInto reads that target once per call, ramps to
 * it, then publishes the new position for readers.
 */
#include "platform/audio/MusicChannel.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
float clampVolume(double volume)
{
    return std::isnan(volume) ? 0.0f : float(std::clamp(volume, 0.0, 1.0));
}
} // namespace

MusicChannel::MusicChannel(std::shared_ptr<const Sound> sound, std::size_t startFrame, double volume)
    : sound_(std::move(sound)), frame_(std::min(startFrame, sound_->frames())), volume_(clampVolume(volume)),
      appliedVolume_(volume_.load())
{
}

void MusicChannel::setVolume(double volume)
{
    volume_.store(clampVolume(volume));
}

bool MusicChannel::mixInto(std::int16_t* out, int frames)
{
    if (stopped_.load())
        return false;
    const int channels = sound_->format().channels;
    const std::size_t start = frame_.load();
    // The constructor capped frame_ at the sound's length, so the subtraction cannot wrap below
    // zero.
    const std::size_t count = std::min(std::size_t(std::max(frames, 0)), sound_->frames() - start);
    const float from = appliedVolume_;
    const float to = volume_.load();
    const std::int16_t* in = sound_->samples() + start * std::size_t(channels);
    for (std::size_t f = 0; f < count; ++f) {
        // With 4 frames from 0 to 1 the gains are 0.25, 0.5, 0.75 and 1: the last frame lands on
        // the target.
        const float gain = from == to ? to : from + (to - from) * float(f + 1) / float(count);
        for (int c = 0; c < channels; ++c, ++in, ++out) {
            const long sum = long(*out) + std::lrintf(float(*in) * gain);
            *out = std::int16_t(std::clamp(sum, -32768L, 32767L));
        }
    }
    appliedVolume_ = to;
    frame_.store(start + count);
    return start + count < sound_->frames();
}

} // namespace platform

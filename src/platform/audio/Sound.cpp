/*
 * Owns decoded samples, trimmed so that their count is exactly frames times channels.
 */
#include "platform/audio/Sound.h"

#include <cassert>

namespace platform {

Sound::Sound(AudioFormat format, std::vector<std::int16_t> samples)
    : format_(format), samples_(std::move(samples)), frames_(0)
{
    assert(format_.rate > 0 && format_.channels > 0 && "Sound: bad format");
    if (format_.rate <= 0 || format_.channels <= 0)
        format_ = AudioFormat{};
    // Five stereo samples make 2 frames; the fifth is dropped.
    frames_ = samples_.size() / std::size_t(format_.channels);
    samples_.resize(frames_ * std::size_t(format_.channels));
}

} // namespace platform

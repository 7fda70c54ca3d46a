#pragma once

#include "platform/audio/AudioFormat.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One decoded sound, ready to mix: the samples in the device's format. Immutable once
// made, so the audio thread reads it while the loop thread holds it; effects and music
// share it through shared pointers (whoever plays it keeps it alive).

namespace platform {

class Sound {
public:
    // samples.size() is cut to whole frames.
    Sound(AudioFormat format, std::vector<std::int16_t> samples);

    const AudioFormat& format() const { return format_; }
    std::size_t frames() const { return frames_; }
    // Seconds.
    double length() const { return double(frames_) / format_.rate; }
    const std::int16_t* samples() const { return samples_.data(); }
    std::size_t byteSize() const { return frames_ * std::size_t(format_.channels) * sizeof(std::int16_t); }

private:
    AudioFormat format_;
    std::vector<std::int16_t> samples_;
    std::size_t frames_;
};

} // namespace platform

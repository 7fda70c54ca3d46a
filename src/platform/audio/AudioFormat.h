#pragma once

// How decoded audio is laid out: interleaved signed 16-bit samples, `channels` of them
// per frame, `rate` frames per second. The device is opened in one format and every
// sound is decoded into it, so nothing converts while the audio thread mixes.

namespace platform {

struct AudioFormat {
    int rate = 44100;
    int channels = 2;

    bool operator==(const AudioFormat&) const = default;
};

} // namespace platform

#pragma once

#include "platform/audio/Sound.h"
#include "platform/runtime/Bytes.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

// Decodes audio files (MP3, WAV, Ogg Vorbis, FLAC) into sounds in the open device's
// format, with SDL2_mixer's decoders. MP3 files come out at their exact length: the
// decoder (libmpg123) drops the encoder's delay and padding that the LAME tag records,
// so a 0.3125-second effect decodes to 0.3125 seconds and the music loop's edges sit
// where they were put.
//
// Blocking (the music takes about 50 ms): run it on a worker. Any thread, while an
// AudioDevice is open; decodes run one at a time. Failures throw SoundDecodeError
// (a FileError for a file that cannot be read).

namespace platform {

class SoundDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SoundDecoder {
public:
    SoundDecoder() = delete;

    static std::shared_ptr<const Sound> decodeFile(const std::filesystem::path& path);
    static std::shared_ptr<const Sound> decode(const Bytes& data);
};

} // namespace platform

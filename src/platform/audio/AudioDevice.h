#pragma once

#include "platform/audio/AudioFormat.h"
#include "platform/audio/MusicMixer.h"

#include <mutex>
#include <string>

// The program's one audio output, opened once through SDL2_mixer: 16-bit stereo at the
// rate asked for, with a number of effect channels (SoundEffectPlayer) and the music
// mixer (MusicMixer) mixed under them. Whoever starts the program makes it before any
// sound is loaded and keeps it for the run; one at a time.
//
// Without a usable device (no sound card, no sound server) it falls back to SDL's
// silent driver, which consumes audio at the real pace: streams end and music moves on
// as they would, nothing is heard. SDL_AUDIODRIVER chooses the driver as usual
// ("dummy" for silence, "disk" writes the mix to the file SDL_DISKAUDIOFILE).
//
// Construct and destroy on the loop thread. Decoding (SoundDecoder) may run on any
// thread while the device is open; closing waits for a decode in progress.

namespace platform {

struct AudioDeviceOptions {
    int rate = 44100;
    // Frames per buffer the device pulls: an effect's latency, and the step in which the
    // music's position moves (1024 at 44.1 kHz: 23 ms, under the 50 ms that the music
    // loop may run past its end).
    int bufferFrames = 1024;
    int effectChannels = 16;
};

class AudioDevice {
public:
    using Options = AudioDeviceOptions;

    explicit AudioDevice(Options options = {});
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // The open device, or nullptr.
    static AudioDevice* current();

    // False only when not even the silent driver opens; nothing plays then, and sounds
    // fail to load.
    bool isOpen() const { return open_; }
    // SDL's name of the driver in use: "pulseaudio", "alsa", "dummy", "disk", ...
    const std::string& driverName() const { return driverName_; }
    const AudioFormat& format() const { return format_; }
    int effectChannels() const { return effectChannels_; }
    MusicMixer& musicMixer() { return music_; }

private:
    friend class SoundDecoder;
    // Held by SDL_mixer calls off the loop thread and by opening and closing.
    static std::mutex& mixerMutex();
    // current() for a caller that holds mixerMutex().
    static AudioDevice* currentLocked();

    bool tryOpen(const Options& options, std::string& error);

    bool open_ = false;
    std::string driverName_;
    AudioFormat format_;
    int effectChannels_ = 0;
    MusicMixer music_;
};

} // namespace platform

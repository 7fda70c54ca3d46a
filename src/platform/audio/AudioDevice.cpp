#include "platform/audio/AudioDevice.h"

#include "platform/runtime/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cassert>

#ifdef QUIBLY_WITH_ALSA
#include <alsa/asoundlib.h>
#endif

namespace platform {

namespace {

#ifdef QUIBLY_WITH_ALSA
// ALSA prints every failed probe of a machine without a sound card to standard error;
// SDL reports the outcome itself, and so does the device, in one line.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

AudioDevice* gCurrent = nullptr;  // guarded by mixerMutex()

void SDLCALL mixMusic(void* mixer, Uint8* stream, int bytes)
{
    // The stream holds silence here; the effect channels are added after the music.
    auto* music = static_cast<MusicMixer*>(mixer);
    const int frameBytes = int(sizeof(std::int16_t)) * music->format().channels;
    music->mix(reinterpret_cast<std::int16_t*>(stream), bytes / frameBytes);
}

} // namespace

std::mutex& AudioDevice::mixerMutex()
{
    static std::mutex mutex;
    return mutex;
}

AudioDevice* AudioDevice::current()
{
    std::lock_guard lock(mixerMutex());
    return gCurrent;
}

AudioDevice* AudioDevice::currentLocked()
{
    return gCurrent;
}

AudioDevice::AudioDevice(Options options) : format_{options.rate, 2}, music_(format_)
{
    std::lock_guard lock(mixerMutex());
    assert(!gCurrent && "AudioDevice: a second device");
    if (gCurrent)
        return;
#ifdef QUIBLY_WITH_ALSA
    snd_lib_error_set_handler(quietAlsa);
#endif
    std::string error;
    if (!tryOpen(options, error)) {
        Log::write("[Warning] No audio device (" + error + "); sound plays silently");
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        open_ = tryOpen(options, error);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!open_) {
            Log::write("[Warning] Audio does not start: " + error);
            return;
        }
    } else {
        open_ = true;
    }
    Mix_Init(MIX_INIT_MP3);
    effectChannels_ = Mix_AllocateChannels(options.effectChannels);
    Mix_HookMusic(&mixMusic, &music_);
    driverName_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    gCurrent = this;
}

bool AudioDevice::tryOpen(const Options& options, std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // No changes allowed: SDL converts to what the hardware wants, and every sound is
    // decoded straight into this one format.
    if (Mix_OpenAudioDevice(format_.rate, AUDIO_S16SYS, format_.channels, options.bufferFrames, nullptr, 0) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

AudioDevice::~AudioDevice()
{
    std::lock_guard lock(mixerMutex());
    if (gCurrent != this)
        return;
    gCurrent = nullptr;
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace platform

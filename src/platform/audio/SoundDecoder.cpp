#include "platform/audio/SoundDecoder.h"

#include "platform/audio/AudioDevice.h"
#include "platform/fs/FileSystem.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <climits>
#include <cstring>

namespace platform {

std::shared_ptr<const Sound> SoundDecoder::decodeFile(const std::filesystem::path& path)
{
    return decode(FileSystem::readFile(path));
}

std::shared_ptr<const Sound> SoundDecoder::decode(const Bytes& data)
{
    if (data.empty() || data.size() > std::size_t(INT_MAX))
        throw SoundDecodeError("Audio does not decode: " + std::to_string(data.size()) + " bytes");
    // The device's format is the mixer's: it must stay open until the samples are out.
    std::lock_guard lock(AudioDevice::mixerMutex());
    AudioDevice* device = AudioDevice::currentLocked();
    if (!device || !device->isOpen())
        throw SoundDecodeError("Audio does not decode: no audio device is open");
    // Closed here: SDL_mixer 2.6 leaves it open when no decoder takes the data.
    SDL_RWops* source = SDL_RWFromConstMem(data.data(), int(data.size()));
    if (!source)
        throw SoundDecodeError(std::string("Audio does not decode: ") + SDL_GetError());
    Mix_Chunk* chunk = Mix_LoadWAV_RW(source, 0);
    SDL_RWclose(source);
    if (!chunk) {
        const std::string reason = Mix_GetError();
        // SDL frees the error text it keeps per thread only for threads it made; ours
        // (the workers that decode) would leak it.
        SDL_TLSCleanup();
        throw SoundDecodeError("Audio does not decode: " + reason);
    }
    std::vector<std::int16_t> samples(chunk->alen / sizeof(std::int16_t));
    std::memcpy(samples.data(), chunk->abuf, samples.size() * sizeof(std::int16_t));
    Mix_FreeChunk(chunk);
    return std::make_shared<Sound>(device->format(), std::move(samples));
}

} // namespace platform

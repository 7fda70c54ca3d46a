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
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data.data(), int(data.size())), 1);
    if (!chunk)
        throw SoundDecodeError(std::string("Audio does not decode: ") + Mix_GetError());
    std::vector<std::int16_t> samples(chunk->alen / sizeof(std::int16_t));
    std::memcpy(samples.data(), chunk->abuf, samples.size() * sizeof(std::int16_t));
    Mix_FreeChunk(chunk);
    return std::make_shared<Sound>(device->format(), std::move(samples));
}

} // namespace platform

/*
 * Keeps the list of playing channels, which play fills and mix drains under one mutex. A channel
 * leaves the list once it is done, while the caller's shared pointer to it stays valid.
 */
#include "platform/audio/MusicMixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace platform {

MusicMixer::MusicMixer(AudioFormat format) : format_(format) {}

std::shared_ptr<MusicChannel> MusicMixer::play(std::shared_ptr<const Sound> sound, double startSeconds, double volume)
{
    assert(sound && "MusicMixer::play: no sound");
    if (!sound)
        sound = std::make_shared<Sound>(format_, std::vector<std::int16_t>{});
    const bool playable = sound->format() == format_;
    assert(playable && "MusicMixer::play: the sound is not in the mixer's format");
    const double start = std::isnan(startSeconds) ? 0 : std::clamp(startSeconds, 0.0, sound->length());
    const auto startFrame = std::size_t(std::llround(start * format_.rate));
    std::shared_ptr<MusicChannel> channel(new MusicChannel(std::move(sound), startFrame, volume));
    if (!playable)
        channel->stop();
    std::lock_guard lock(mutex_);
    // Purged here too: with nobody calling mix, stopped channels would otherwise pile up.
    std::erase_if(playing_, [](const auto& c) { return !c->isPlaying(); });
    if (channel->isPlaying())
        playing_.push_back(channel);
    return channel;
}

void MusicMixer::mix(std::int16_t* out, int frames)
{
    std::lock_guard lock(mutex_);
    // The predicate does the mixing, once per channel; one that runs out has already added its
    // last frames when it is dropped.
    std::erase_if(playing_, [&](const auto& channel) { return !channel->mixInto(out, frames); });
}

} // namespace platform

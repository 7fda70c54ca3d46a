#include "game/base/LoopingChannel.h"

#include <algorithm>

namespace game {

LoopingChannel::LoopingChannel(std::shared_ptr<const platform::Sound> sound, platform::MusicMixer& mixer,
                               double volume)
    : sound_(std::move(sound)), mixer_(mixer), volume_(std::clamp(volume, 0.0, 1.0))
{
}

LoopingChannel::~LoopingChannel()
{
    if (channel_)
        channel_->stop();
}

void LoopingChannel::play()
{
    if (channel_)
        return;
    channel_ = mixer_.play(sound_, pausePosition_, volume_);
    ++plays_;
    scheduleCheck();
}

void LoopingChannel::pause()
{
    if (!channel_)
        return;
    pausePosition_ = channel_->position();
    channel_->stop();
    channel_.reset();
}

void LoopingChannel::stop()
{
    pause();
    pausePosition_ = MP3_START_SILENCE;
}

void LoopingChannel::setVolume(double volume)
{
    volume_ = std::clamp(volume, 0.0, 1.0);
    if (channel_)
        channel_->setVolume(volume_);
}

void LoopingChannel::scheduleCheck()
{
    // The mixer takes the sound on at the pace it plays it; a millisecond at least, so
    // a channel held up by a stalled device is not asked about in a tight loop.
    double remainingMs = (length() - channel_->position()) * 1000;
    platform::RunLoop::main().setTimeout(std::max(1.0, remainingMs), lifetime_.guard([this, forPlay = plays_] { check(forPlay); }));
}

void LoopingChannel::check(std::uint64_t forPlay)
{
    if (!channel_ || forPlay != plays_)
        return;
    // Also catches a channel that ran out because the loop stalled for longer than the
    // file's tail.
    if (channel_->position() >= length()) {
        stop();
        play();
    } else {
        scheduleCheck();
    }
}

} // namespace game

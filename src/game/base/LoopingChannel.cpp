#include "game/base/LoopingChannel.h"

#include <algorithm>

namespace game {

// The channel's place on the clock. It only calls back while the channel lives and
// has not let it go; then the clock drops it.
class LoopingChannel::FrameCheck : public display::Animatable {
public:
    FrameCheck(LoopingChannel* owner, std::weak_ptr<char> alive) : owner_(owner), alive_(std::move(alive)) {}

    void advanceTime(double) override
    {
        if (!isFinished())
            owner_->check();
    }
    bool isFinished() const override { return released_ || alive_.expired(); }
    void release() { released_ = true; }

private:
    LoopingChannel* owner_;
    std::weak_ptr<char> alive_;
    bool released_ = false;
};

LoopingChannel::LoopingChannel(std::shared_ptr<const platform::Sound> sound, platform::MusicMixer& mixer,
                               display::Juggler& clock, double volume)
    : sound_(std::move(sound)), mixer_(mixer), clock_(clock), volume_(std::clamp(volume, 0.0, 1.0))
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
    frameCheck_ = std::make_shared<FrameCheck>(this, lifetime_.watch());
    clock_.add(frameCheck_);
}

void LoopingChannel::pause()
{
    if (!channel_)
        return;
    pausePosition_ = channel_->position();
    channel_->stop();
    channel_.reset();
    frameCheck_->release();
    frameCheck_.reset();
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

void LoopingChannel::check()
{
    // Also catches a channel that ran out because frames stalled for longer than the
    // file's tail.
    if (channel_ && channel_->position() >= length()) {
        stop();
        play();
    }
}

} // namespace game

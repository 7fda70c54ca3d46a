#pragma once

#include "platform/audio/MusicChannel.h"
#include "platform/audio/MusicMixer.h"
#include "platform/audio/Sound.h"
#include "platform/runtime/Lifetime.h"
#include "platform/runtime/RunLoop.h"

#include <cstdint>
#include <memory>

// Loops the music without the gaps that MP3 encoding leaves at both ends of a file: the
// sound plays from MP3_START_SILENCE (0.05 s) and starts over there once it has reached
// MP3_START_SILENCE before its end. The music file is made for this: its first and last
// 0.05 s repeat the loop's edges, so the jump lands on equal samples, and a check that
// comes a little late still finds sound to play.
//
// The check is a timer of the main run loop set for the moment the channel will reach
// that point (and set again if it has not yet, the sound having started late), not a
// look at every frame: music playing over an idle screen wakes the program once a loop.
//
// Owns its playing channel. Either it or the loop may go first (a check that comes after
// the channel went or paused does nothing). Loop thread only.

namespace game {

class LoopingChannel {
public:
    static constexpr double MP3_START_SILENCE = 0.05;

    LoopingChannel(std::shared_ptr<const platform::Sound> sound, platform::MusicMixer& mixer, double volume);
    ~LoopingChannel();
    LoopingChannel(const LoopingChannel&) = delete;
    LoopingChannel& operator=(const LoopingChannel&) = delete;

    // Starts at the pause position; nothing when playing.
    void play();
    // Remembers the position and stops; nothing when paused.
    void pause();
    // Pauses and goes back to the start.
    void stop();

    double volume() const { return volume_; }
    // 0..1, at once on a playing channel.
    void setVolume(double volume);

    bool isPlaying() const { return channel_ != nullptr; }
    // Seconds into the sound; 0 when paused.
    double position() const { return channel_ ? channel_->position() : 0; }
    // Where the loop turns: the sound's length less MP3_START_SILENCE.
    double length() const { return sound_->length() - MP3_START_SILENCE; }

private:
    void scheduleCheck();
    void check(std::uint64_t forPlay);

    std::shared_ptr<const platform::Sound> sound_;
    platform::MusicMixer& mixer_;
    std::shared_ptr<platform::MusicChannel> channel_;
    std::uint64_t plays_ = 0;  // a check belongs to the play it was set for
    double volume_;
    double pausePosition_ = MP3_START_SILENCE;
    platform::Lifetime lifetime_;
};

} // namespace game

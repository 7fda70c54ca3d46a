#pragma once

#include "platform/audio/MusicChannel.h"
#include "platform/audio/MusicMixer.h"
#include "platform/audio/Sound.h"
#include "platform/display/anim/Juggler.h"
#include "platform/runtime/Lifetime.h"

#include <memory>

// Loops the music without the gaps that MP3 encoding leaves at both ends of a file: the
// sound plays from MP3_START_SILENCE (0.05 s) and, checked every frame on the clock it
// is given (the framework's main clock), starts over there once it has reached
// MP3_START_SILENCE before its end. The music file is made for this: its first and
// last 0.05 s repeat the loop's edges, so the jump lands on equal samples, and a check
// that comes up to one frame late still finds sound to play.
//
// Owns its playing channel. The clock must be alive when play() is called; otherwise
// either may go first (the check that a gone channel leaves on the clock does nothing
// and drops out). Loop thread only.

namespace game {

class LoopingChannel {
public:
    static constexpr double MP3_START_SILENCE = 0.05;

    LoopingChannel(std::shared_ptr<const platform::Sound> sound, platform::MusicMixer& mixer, display::Juggler& clock,
                   double volume);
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
    class FrameCheck;
    void check();

    std::shared_ptr<const platform::Sound> sound_;
    platform::MusicMixer& mixer_;
    display::Juggler& clock_;
    std::shared_ptr<platform::MusicChannel> channel_;
    std::shared_ptr<FrameCheck> frameCheck_;
    double volume_;
    double pausePosition_ = MP3_START_SILENCE;
    platform::Lifetime lifetime_;
};

} // namespace game

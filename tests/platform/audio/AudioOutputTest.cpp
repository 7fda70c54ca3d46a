/*
 * Checks the sound that actually leaves the device by reading back the file that SDL's disk driver
 * writes. An effect goes through SoundEffectPlayer, then a music track through the device's mixer.
 * Frame counts taken before and after each one cut the file into stretches, whose peaks tell sound
 * from silence.
 */
#include "platform/audio/SoundDecoder.h"
#include "platform/audio/SoundEffectPlayer.h"

#include "DiskAudio.h"

#include <gtest/gtest.h>

using audiotest::DiskAudio;
using audiotest::peak;

namespace {
const std::filesystem::path kAudio = std::filesystem::path(QUIBLY_SOURCE_DIR) / "assets/audio";
} // namespace

// What the speaker gets: SDL's disk driver writes the device's whole mix to a file.
TEST(AudioOutput, IsSilentUntilAnEffectOrTheMusicPlays)
{
    DiskAudio audio;
    platform::SoundEffectPlayer effects(audio.device(), audio.loop());
    ASSERT_EQ(audio.device().driverName(), "disk");

    ASSERT_TRUE(audio.waitForOutput(0.25));
    const std::size_t quietEnd = audio.frames();
    EXPECT_EQ(peak(audio.samples(0, quietEnd)), 0);

    platform::SoundId drrr = 0;
    effects.load(kAudio / "fx/drrr-1.mp3", [&](platform::SoundId id) { drrr = id; }, {});
    ASSERT_TRUE(audio.waitFor([&] { return drrr != 0; }));
    bool ended = false;
    const std::size_t effectStart = audio.frames();
    effects.play(drrr, 1, [&] { ended = true; });
    ASSERT_TRUE(audio.waitFor([&] { return ended; }));
    ASSERT_TRUE(audio.waitForOutput(0.1));  // what was mixed last reaches the file
    const std::size_t effectEnd = audio.frames();
    // At full volume the effect reaches the output as it was decoded.
    auto decoded = platform::SoundDecoder::decodeFile(kAudio / "fx/drrr-1.mp3");
    const int decodedPeak = peak(std::vector<std::int16_t>(decoded->samples(), decoded->samples() + decoded->frames() * 2));
    // Keeps the next comparison meaningful: two silent stretches would also have equal peaks.
    EXPECT_GT(decodedPeak, 4000);
    EXPECT_EQ(peak(audio.samples(effectStart, effectEnd)), decodedPeak);
    // At 44100 frames a second, 2205 frames are 50 ms, which lies within the 0.1 s of output
    // awaited after the effect ended.
    EXPECT_EQ(peak(audio.samples(effectEnd - 2205, effectEnd)), 0) << "silent again after the effect";

    auto music = platform::SoundDecoder::decodeFile(kAudio / "music/stratosphere.mp3");
    const std::size_t musicStart = audio.frames();
    auto channel = audio.device().musicMixer().play(music, 0.05, 0.75);
    // Positions count from the sound's beginning, so with a start at 0.05 s this waits for 0.45 s
    // of music.
    ASSERT_TRUE(audio.waitFor([&] { return channel->position() >= 0.5; }));
    channel->stop();
    ASSERT_TRUE(audio.waitForOutput(0.1));
    const std::size_t musicEnd = audio.frames();
    EXPECT_GT(peak(audio.samples(musicStart, musicEnd)), 1000);
    EXPECT_EQ(peak(audio.samples(musicEnd - 2205, musicEnd)), 0) << "silent again after the music";
}

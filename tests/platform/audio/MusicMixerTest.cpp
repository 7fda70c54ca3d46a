/*
 * Drives MusicMixer by hand: a test starts sounds with play(), pulls buffers of a chosen length
 * and compares the samples exactly. The channel that play() returns controls the volume and
 * stopping, and its position moves on only as frames are pulled, so the order of pulls and channel
 * calls decides every expected value.
 */
#include "platform/audio/MusicMixer.h"

#include <gtest/gtest.h>

#include <numeric>

using platform::AudioFormat;
using platform::MusicMixer;
using platform::Sound;

namespace {

// Mono at 1000 frames per second, so a frame is a millisecond; no device pulls the
// mixer, the test does, and every sample tells where in its sound it came from.
constexpr AudioFormat kFormat{1000, 1};

// Each sample is its frame number plus first, so ramp(100) started at 0.05 s begins with the value
// 50.
std::shared_ptr<const Sound> ramp(int frames, int first = 0)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
    std::iota(samples.begin(), samples.end(), std::int16_t(first));
    return std::make_shared<Sound>(kFormat, std::move(samples));
}

std::vector<std::int16_t> pull(MusicMixer& mixer, int frames)
{
    // Zeroed beforehand, so frames to which no channel contributes read as silence.
    std::vector<std::int16_t> out(std::size_t(frames), 0);
    mixer.mix(out.data(), frames);
    return out;
}

} // namespace

TEST(MusicMixer, PlaysFromItsStartPositionToTheSoundsEnd)
{
    MusicMixer mixer(kFormat);
    auto channel = mixer.play(ramp(100), 0.05, 1);
    EXPECT_TRUE(channel->isPlaying());
    EXPECT_DOUBLE_EQ(channel->position(), 0.05);

    EXPECT_EQ(pull(mixer, 3), (std::vector<std::int16_t>{50, 51, 52}));
    EXPECT_DOUBLE_EQ(channel->position(), 0.053);

    auto rest = pull(mixer, 60);  // 47 frames left, then silence
    EXPECT_EQ(rest[46], 99);
    EXPECT_EQ(rest[47], 0);
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_DOUBLE_EQ(channel->position(), 0.1);
    EXPECT_EQ(pull(mixer, 4), std::vector<std::int16_t>(4, 0));
}

TEST(MusicMixer, ANewVolumeRampsAcrossTheNextBufferAndStopSilencesTheNext)
{
    MusicMixer mixer(kFormat);
    auto channel = mixer.play(std::make_shared<Sound>(kFormat, std::vector<std::int16_t>(1000, 1000)), 0, 1);
    EXPECT_EQ(pull(mixer, 2), (std::vector<std::int16_t>{1000, 1000}));

    channel->setVolume(0.5);
    EXPECT_DOUBLE_EQ(channel->volume(), 0.5);
    // The volume falls by 0.5 / 4 = 0.125 a frame, giving 0.875, 0.75, 0.625 and 0.5 of 1000; the
    // buffer's last frame already has the new volume.
    EXPECT_EQ(pull(mixer, 4), (std::vector<std::int16_t>{875, 750, 625, 500}));
    EXPECT_EQ(pull(mixer, 2), (std::vector<std::int16_t>{500, 500}));

    channel->setVolume(7);  // clamped
    EXPECT_DOUBLE_EQ(channel->volume(), 1);

    channel->stop();
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_EQ(pull(mixer, 2), (std::vector<std::int16_t>{0, 0}));
    // 2 + 4 + 2 frames were played before the stop; the two pulled after it do not move the
    // position.
    EXPECT_DOUBLE_EQ(channel->position(), 0.008);
}

TEST(MusicMixer, ChannelsAddUpAndSaturate)
{
    MusicMixer mixer(kFormat);
    auto loud = std::make_shared<Sound>(kFormat, std::vector<std::int16_t>{30000, -30000, 100});
    mixer.play(loud, 0, 1);
    mixer.play(loud, 0, 1);
    // 30000 + 30000 would overflow 16 bits and is held at the limit, while 100 + 100 stays exact.
    EXPECT_EQ(pull(mixer, 3), (std::vector<std::int16_t>{32767, -32768, 200}));
}

TEST(MusicMixer, StartPositionsAreClampedIntoTheSound)
{
    MusicMixer mixer(kFormat);
    EXPECT_DOUBLE_EQ(mixer.play(ramp(100), -3, 1)->position(), 0);
    auto pastEnd = mixer.play(ramp(100), 9, 1);
    EXPECT_DOUBLE_EQ(pastEnd->position(), 0.1);
    EXPECT_FALSE(pastEnd->isPlaying());
}

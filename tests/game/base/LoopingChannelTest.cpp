#include "game/base/LoopingChannel.h"

#include <gtest/gtest.h>

#include <numeric>

using game::LoopingChannel;
using platform::AudioFormat;
using platform::MusicMixer;
using platform::Sound;

namespace {

// A second of mono at 1000 frames per second whose samples count the frames, so what
// the mixer gives out says where in the sound it played. The test pulls the mix in
// step with the run loop's clock, as the audio thread would: 16 frames per 16 ms.
class LoopingChannelTest : public ::testing::Test {
protected:
    static constexpr AudioFormat kFormat{1000, 1};

    LoopingChannelTest()
    {
        platform::RunLoop::resetMain({platform::TimeMode::Virtual});
        std::vector<std::int16_t> samples(1000);
        std::iota(samples.begin(), samples.end(), std::int16_t(0));
        sound = std::make_shared<Sound>(kFormat, std::move(samples));
    }
    ~LoopingChannelTest() override { platform::RunLoop::resetMain(); }

    // Runs n frames; returns what was played.
    std::vector<std::int16_t> frames(int n)
    {
        std::vector<std::int16_t> out;
        for (int i = 0; i < n; ++i) {
            std::vector<std::int16_t> buffer(16, 0);
            mixer.mix(buffer.data(), 16);
            out.insert(out.end(), buffer.begin(), buffer.end());
            platform::RunLoop::main().runFor(16);
        }
        return out;
    }

    std::shared_ptr<const Sound> sound;
    MusicMixer mixer{kFormat};
};

} // namespace

TEST_F(LoopingChannelTest, RestartsFiftyMillisecondsIntoTheSoundFiftyMillisecondsBeforeItsEnd)
{
    LoopingChannel music(sound, mixer, 1);
    EXPECT_DOUBLE_EQ(music.length(), 0.95);
    music.play();
    EXPECT_TRUE(music.isPlaying());
    EXPECT_DOUBLE_EQ(music.position(), 0.05);

    const auto played = frames(200);  // 3.2 s: three turns of 0.9 s
    EXPECT_EQ(played.front(), 50);
    std::vector<int> turnedAt;
    for (std::size_t i = 1; i < played.size(); ++i) {
        if (played[i] != played[i - 1] + 1) {
            EXPECT_EQ(played[i], 50) << "every turn starts at 0.05 s";
            turnedAt.push_back(played[i - 1]);
        }
    }
    ASSERT_EQ(turnedAt.size(), 3u);
    for (int last : turnedAt) {
        // The check comes when the mix has taken the sound to 0.95 s; the buffer then
        // playing finishes.
        EXPECT_GE(last, 950 - 1);
        EXPECT_LT(last, 950 + 16);
    }
}

TEST_F(LoopingChannelTest, PauseResumesWhereItStoppedAndStopGoesBackToTheStart)
{
    LoopingChannel music(sound, mixer, 1);
    music.play();
    frames(5);  // 80 ms
    music.pause();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_DOUBLE_EQ(music.position(), 0);
    EXPECT_EQ(frames(1), std::vector<std::int16_t>(16, 0)) << "silent while paused";

    music.play();
    music.play();  // playing already: no second channel
    EXPECT_EQ(frames(1).front(), 130);

    music.stop();
    music.play();
    EXPECT_EQ(frames(1).front(), 50);

    music.setVolume(0.5);
    frames(1);  // the change ramps over one buffer
    EXPECT_EQ(frames(1).front(), 41);  // frame 82 at half volume
}

TEST_F(LoopingChannelTest, AChannelThatGoesOrPausesLeavesAChecklessLoop)
{
    auto music = std::make_unique<LoopingChannel>(sound, mixer, 1);
    music->play();
    frames(1);
    music->pause();
    music->play();  // the first play's check is due at the same moment as the second's
    music.reset();
    EXPECT_EQ(frames(1), std::vector<std::int16_t>(16, 0)) << "its channel stopped with it";
    // Past the loop point the checks that were set find nothing to restart.
    EXPECT_EQ(frames(70), std::vector<std::int16_t>(70 * 16, 0));
}
